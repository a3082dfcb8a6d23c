// Copy in one running copy, Paste in another: both run the real main window on one X display
// (a private Xvfb), so the items travel through the display's clipboard as a user's would.
#include "page/KvXDesignBase.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"

#include "XServer.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef KV_CLIPBOARD_HELPER
#error "KV_CLIPBOARD_HELPER must name the helper program"
#endif

using testsupport::TXServer;

namespace {

// Points both DORRIMAL_HOME and XDG_RUNTIME_DIR at the given folder and forces the xcb platform,
// so each helper keeps its own files but uses the same X display and clipboard.
void Start(QProcess& p, const QString& display, const QString& home, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DORRIMAL_HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KV_CLIPBOARD_HELPER), args);
}

} // namespace

TEST(ClipboardBetweenProcesses, ItemsCopiedInOneCopyArePastedInAnother)
{
    TXServer x;
    // An empty Display means no X server could be started, so the test is skipped instead of
    // failing.
    if (x.Display.isEmpty())
        GTEST_SKIP() << "no X server (Xvfb) to share a clipboard on";
    QTemporaryDir first, second;
    // Owner-only access because each folder also serves as XDG_RUNTIME_DIR, which Qt expects to be
    // private.
    QFile::setPermissions(first.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(second.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A page with a rectangle and a text.
    const QString project = first.filePath(QStringLiteral("page.vqp"));
    {
        TKvXDesignCollection page;
        page.SetPage(21000, 29700, 0, 0, 0, 0);
        // The static_cast relies on AddItemOf returning an item of the class asked for.
        auto* shape = static_cast<TKvDShapeItem*>(page.AddItemOf(TKvDShapeItem::StaticClassInfo()));
        shape->SetDisplayName(QStringLiteral("Frame"));
        for (auto [index, value] : {std::pair{diLeft, 1200}, {diTop, 3400}, {diWidth, 5000}, {diHeight, 2500}})
            shape->SetIntegerValue(index, value);
        auto* text = static_cast<TKvDTextItem*>(page.AddItemOf(TKvDTextItem::StaticClassInfo()));
        text->SetDisplayName(QStringLiteral("Greeting"));
        text->SetText(QStringLiteral("Hello"));
        for (auto [index, value] : {std::pair{diLeft, 7000}, {diTop, 800}, {diWidth, 3000}, {diHeight, 1000}})
            text->SetIntegerValue(index, value);
        TDorrimDesignBase document;
        document.SetName(QStringLiteral("DorrimalBase"));
        document.SaveFromCollection(page);
        ASSERT_TRUE(document.SaveToFile(project, true));
    }

    QProcess copier;
    Start(copier, x.Display, first.path(), {QStringLiteral("copy"), project});
    ASSERT_TRUE(copier.waitForStarted(10000));
    // Waits for a whole line. If waitForReadyRead times out first, readLine returns nothing and
    // the assertion below fails, printing the helper's stderr.
    while (!copier.canReadLine() && copier.waitForReadyRead(30000)) {
    }
    // "copied 2" shows that both items were selected and reached the clipboard.
    ASSERT_EQ(copier.readLine().trimmed(), QByteArray("copied 2")) << copier.readAllStandardError().constData();

    QProcess paster;
    Start(paster, x.Display, second.path(), {QStringLiteral("paste")});
    // The copier is still running here and serving the clipboard. The paster's read would find
    // nothing if the copier had already been released.
    ASSERT_TRUE(paster.waitForFinished(60000));
    const QString out = QString::fromUtf8(paster.readAllStandardOutput());
    EXPECT_EQ(paster.exitCode(), 0) << paster.readAllStandardError().constData();
    // In the order of the page the project gave (texts are stored before shapes).
    EXPECT_EQ(out.toStdString(), "TKvDTextItem Greeting 7000 800 3000 1000\n"
                                 "TKvDShapeItem Frame 1200 3400 5000 2500\n");

    // Any line on its stdin makes the copier quit. Closing the channel sends the line and ends its
    // input.
    copier.write("done\n");
    copier.closeWriteChannel();
    EXPECT_TRUE(copier.waitForFinished(20000));
}
