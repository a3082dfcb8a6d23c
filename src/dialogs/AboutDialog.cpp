#include "dialogs/AboutDialog.h"

#include "icons/Icons.h"
#include "widgetbase/MessageDialog.h"
#include "content/KvXLang.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <gif_lib.h>
#include <jconfig.h>
#include <zlib.h>

namespace {

// The build number the about box adds to the product title.
const char* const BuildSuffix = ".2";

QString JpegVersion()
{
#ifdef LIBJPEG_TURBO_VERSION_NUMBER
    const int n = LIBJPEG_TURBO_VERSION_NUMBER;
    return QStringLiteral("libjpeg-turbo %1.%2.%3").arg(n / 1000000).arg(n / 1000 % 1000).arg(n % 1000);
#else
    return QStringLiteral("libjpeg %1").arg(JPEG_LIB_VERSION);
#endif
}

struct TLibrary {
    QString Name;
    QString Licence;
    QString Notice;
};

} // namespace

QString TKvAboutDialog::LibrariesHtml()
{
    const TLibrary libraries[] = {
        {QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())),
         QStringLiteral("GNU Lesser General Public License, version 3"),
         QStringLiteral("Copyright (C) The Qt Company Ltd. and other contributors. Qt is used under the terms of "
                        "the GNU LGPL version 3 (https://www.gnu.org/licenses/lgpl-3.0.html); its source code is "
                        "available from https://download.qt.io/.")},
        {QStringLiteral("zlib %1").arg(QString::fromLatin1(ZLIB_VERSION)), QStringLiteral("zlib License"),
         QStringLiteral("Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler. This software is provided 'as-is', "
                        "without any express or implied warranty. In no event will the authors be held liable for "
                        "any damages arising from the use of this software. Permission is granted to anyone to use "
                        "this software for any purpose, including commercial applications, and to alter it and "
                        "redistribute it freely, subject to the following restrictions: 1. The origin of this "
                        "software must not be misrepresented; you must not claim that you wrote the original "
                        "software. If you use this software in a product, an acknowledgment in the product "
                        "documentation would be appreciated but is not required. 2. Altered source versions must "
                        "be plainly marked as such, and must not be misrepresented as being the original software. "
                        "3. This notice may not be removed or altered from any source distribution.")},
        {JpegVersion(), QStringLiteral("IJG License and Modified (3-clause) BSD License"),
         QStringLiteral("This software is based in part on the work of the Independent JPEG Group. "
                        "Copyright (C) 1991-2020 Thomas G. Lane, Guido Vollbeding; Copyright (C) 2009-2023 "
                        "D. R. Commander and other libjpeg-turbo contributors. Redistribution and use in source and "
                        "binary forms, with or without modification, are permitted under the conditions of the "
                        "Modified BSD License; this software is provided \"as is\", without warranty of any kind.")},
        {QStringLiteral("giflib %1.%2.%3").arg(GIFLIB_MAJOR).arg(GIFLIB_MINOR).arg(GIFLIB_RELEASE),
         QStringLiteral("MIT License"),
         QStringLiteral("Copyright (c) 1997 Eric S. Raymond. Permission is hereby granted, free of charge, to any "
                        "person obtaining a copy of this software and associated documentation files, to deal in "
                        "the software without restriction, provided the copyright notice and this permission notice "
                        "are included in all copies or substantial portions of the software. THE SOFTWARE IS "
                        "PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND.")},
    };
    QString html;
    for (const TLibrary& lib : libraries)
        html += QStringLiteral("<p><b>%1</b> &mdash; %2<br><small>%3</small></p>")
                    .arg(lib.Name.toHtmlEscaped(), lib.Licence.toHtmlEscaped(), lib.Notice.toHtmlEscaped());
    return html;
}

TKvAboutDialog::TKvAboutDialog(const QString& title, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(Translate(QStringLiteral("CapAbout")) + QStringLiteral(": ") + title +
                   QString::fromLatin1(BuildSuffix));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(KvApplicationIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    head->addWidget(icon);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("ProductLabel"));
    const QString web = Translate(QStringLiteral("ntURLVelmoraWeb"));
    const QString maker = Translate(QStringLiteral("ntCapVelmora"));
    text->setText(QStringLiteral("<h2>%1</h2><p>%2 %3</p><p><a href=\"%4\">%5</a></p>")
                      .arg(title.toHtmlEscaped(), KvCaption("CapVersion", "Version").toHtmlEscaped(),
                           (title.section(QLatin1Char(' '), -1) + QString::fromLatin1(BuildSuffix)).toHtmlEscaped(),
                           web.toHtmlEscaped(), (maker.isEmpty() ? web : maker + QStringLiteral(" - ") + web).toHtmlEscaped()));
    text->setTextFormat(Qt::RichText);
    text->setOpenExternalLinks(true);
    head->addWidget(text, 1);
    layout->addLayout(head);
    auto* caption = new QLabel(KvWord("TxtLibrariesUsed", "This program uses these libraries under their licences:"), this);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto* libraries = new QTextBrowser(this);
    libraries->setObjectName(QStringLiteral("LibrariesText"));
    libraries->setOpenExternalLinks(true);
    libraries->setHtml(LibrariesHtml());
    layout->addWidget(libraries, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(KvCaption("CapOK", "OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(520, 460);
}
