#pragma once
// The about box: the product's title and version, the maker's web address, and the libraries the
// program is built on with their licences.
#include <QDialog>

class TKvAboutDialog : public QDialog {
    Q_OBJECT
public:
    // Title: the product title ("Velmora Dorrimal 2.0"); the version adds the build number to it.
    TKvAboutDialog(const QString& title, QWidget* parent = nullptr);

    // The libraries used, each with its version and licence, as the box lists them (HTML).
    static QString LibrariesHtml();
};
