// The tool-bar icons: every picture drawn with content at the tool-bar sizes and no two alike, the
// desktop theme consulted by name with the drawn picture taking over where the theme has none, and
// a contact sheet of all pictures on a light and a dark tool bar (written when KV_ICON_SHEET names
// a PNG file).
#include "icons/Icons.h"
#include "content/KvXLang.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QList<int> ToolBarSizes = {16, 22, 24, 32};

QImage ImageOf(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct TContent {
    int Opaque = 0;     // fully opaque pixels
    int Colours = 0;    // different colours among them
    int Commonest = 0;  // pixels of the commonest value, transparent ones included
};

TContent ContentOf(const QImage& image)
{
    TContent content;
    QHash<QRgb, int> counts;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            ++counts[qAlpha(px) == 0 ? 0 : px];
            if (qAlpha(px) == 255) {
                ++content.Opaque;
                colours.insert(px);
            }
        }
    content.Colours = int(colours.size());
    for (int n : counts)
        content.Commonest = std::max(content.Commonest, n);
    return content;
}

QString IdName(int id) { return KvIconKey(TKvIconId(id)); }

} // namespace

class TKvIconsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each case sets the theme it needs; start from none.
        QIcon::setThemeName(QStringLiteral("kv-no-such-theme"));
    }

    // Every picture has a body at every tool-bar size, drawn at the size asked for: enough opaque
    // pixels, and neither empty nor one flat colour (no value covers seven eighths of the square).
    void drawnPicturesHaveContent()
    {
        for (int id = 0; id < kiIconCount; ++id) {
            const QIcon icon = KvFallbackIcon(TKvIconId(id));
            QVERIFY2(!icon.isNull(), qPrintable(IdName(id)));
            for (int size : ToolBarSizes) {
                const QImage image = ImageOf(icon, size);
                QCOMPARE(image.size(), QSize(size, size));
                const TContent content = ContentOf(image);
                const QString what = QStringLiteral("%1 at %2").arg(IdName(id)).arg(size);
                QVERIFY2(content.Opaque >= size * size / 8, qPrintable(what));
                QVERIFY2(content.Commonest < size * size * 7 / 8, qPrintable(what));
            }
        }
    }

    // No two commands share a picture, at the smallest size either.
    void picturesAreDistinct()
    {
        for (int size : {16, 24}) {
            QHash<QByteArray, int> seen;
            for (int id = 0; id < kiIconCount; ++id) {
                const QImage image = KvDrawIcon(TKvIconId(id), size).toImage();
                const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
                QVERIFY2(!seen.contains(bytes),
                         qPrintable(QStringLiteral("%1 looks like %2 at %3")
                                        .arg(IdName(id), IdName(seen.value(bytes)))
                                        .arg(size)));
                seen.insert(bytes, id);
            }
        }
    }

    // Sizes between the listed ones and high-density screens are drawn, not scaled, and a
    // disabled command is greyed.
    void sizesAndModes()
    {
        const QIcon icon = KvIcon(kiSave);
        QCOMPARE(icon.pixmap(QSize(20, 20), 1.0).size(), QSize(20, 20));
        const QPixmap dense = icon.pixmap(QSize(24, 24), 2.0);
        QCOMPARE(dense.size(), QSize(48, 48));
        QCOMPARE(dense.devicePixelRatio(), 2.0);
        QImage denseImage = dense.toImage().convertToFormat(QImage::Format_ARGB32);
        denseImage.setDevicePixelRatio(1.0);
        QCOMPARE(denseImage, KvDrawIcon(kiSave, 48).toImage().convertToFormat(QImage::Format_ARGB32));
        QVERIFY(icon.availableSizes().contains(QSize(22, 22)));

        const QImage normal = ImageOf(icon, 24);
        const QImage disabled = ImageOf(icon, 24, QIcon::Disabled);
        QCOMPARE(disabled.size(), normal.size());
        QVERIFY(disabled != normal);
        int saturated = 0;
        for (int y = 0; y < disabled.height(); ++y)
            for (int x = 0; x < disabled.width(); ++x)
                if (qAlpha(disabled.pixel(x, y)) > 0 && QColor::fromRgba(disabled.pixel(x, y)).hsvSaturation() > 40)
                    ++saturated;
        QCOMPARE(saturated, 0);
    }

    // With a theme that has none of the names, every icon is the drawn one.
    void fallbackWithoutTheme()
    {
        for (int id = 0; id < kiIconCount; ++id) {
            const QIcon icon = KvIcon(TKvIconId(id));
            QVERIFY2(!icon.isNull(), qPrintable(IdName(id)));
            for (int size : {16, 24})
                QVERIFY2(ImageOf(icon, size) == ImageOf(KvFallbackIcon(TKvIconId(id)), size),
                         qPrintable(QStringLiteral("%1 at %2").arg(IdName(id)).arg(size)));
        }
    }

    // A theme's picture wins for the names it has; names it lacks and the program's own pictures
    // keep the drawn ones, and switching the theme off again brings the drawn picture back.
    void themeIconWins()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("kvtest/scalable/actions"));
        QVERIFY(QDir().mkpath(folder));
        QFile index(dir.filePath(QStringLiteral("kvtest/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=kvtest\nDirectories=scalable/actions\n\n"
                    "[scalable/actions]\nSize=32\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        index.close();
        QImage magenta(32, 32, QImage::Format_ARGB32);
        magenta.fill(QColor(255, 0, 255));
        for (const char* name : {"document-new", "object-locked"})
            QVERIFY(magenta.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));

        const QStringList oldPaths = QIcon::themeSearchPaths();
        QIcon::setThemeSearchPaths({dir.path()});
        QIcon::setThemeName(QStringLiteral("kvtest"));
        const QRgb themed = ImageOf(KvIcon(kiNew), 24).pixel(12, 12);
        const bool lockThemed = ImageOf(KvIcon(kiLock), 24) == ImageOf(QIcon(folder + QStringLiteral("/object-locked.png")), 24);
        const bool openDrawn = ImageOf(KvIcon(kiOpen), 24) == ImageOf(KvFallbackIcon(kiOpen), 24);
        const bool templateDrawn = ImageOf(KvIcon(kiUseTemplate), 24) == ImageOf(KvFallbackIcon(kiUseTemplate), 24);
        QIcon::setThemeName(QStringLiteral("kv-no-such-theme"));
        const bool newDrawnAgain = ImageOf(KvIcon(kiNew), 24) == ImageOf(KvFallbackIcon(kiNew), 24);
        QIcon::setThemeSearchPaths(oldPaths);

        QCOMPARE(themed, qRgb(255, 0, 255));
        QVERIFY(lockThemed);
        QVERIFY(openDrawn);
        QVERIFY(templateDrawn);
        QVERIFY(newDrawnAgain);
    }

    void themeNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("new") << int(kiNew) << QStringLiteral("document-new");
        QTest::newRow("save-as") << int(kiSaveAs) << QStringLiteral("document-save-as");
        QTest::newRow("print-preview") << int(kiPrintPreview) << QStringLiteral("document-print-preview");
        QTest::newRow("actual-size") << int(kiActualSize) << QStringLiteral("zoom-original");
        QTest::newRow("fit-page") << int(kiFitPage) << QStringLiteral("zoom-fit-best");
        QTest::newRow("select-all") << int(kiSelectAll) << QStringLiteral("edit-select-all");
        QTest::newRow("redo") << int(kiRedo) << QStringLiteral("edit-redo");
        QTest::newRow("unlock") << int(kiUnlock) << QStringLiteral("object-unlocked");
        QTest::newRow("bring-forward") << int(kiBringForward) << QStringLiteral("object-order-raise");
        QTest::newRow("send-to-back") << int(kiSendToBack) << QStringLiteral("object-order-back");
        QTest::newRow("help") << int(kiHelp) << QStringLiteral("help-contents");
        QTest::newRow("exit") << int(kiExit) << QStringLiteral("application-exit");
        // The program's own commands and item kinds have no theme name.
        QTest::newRow("use-template") << int(kiUseTemplate) << QString();
        QTest::newRow("zoom-200") << int(kiZoom200) << QString();
        QTest::newRow("multiple-paste") << int(kiMultiplePaste) << QString();
        QTest::newRow("month-grid-item") << int(kiMonthGridItem) << QString();
        QTest::newRow("holidays") << int(kiHolidays) << QString();
    }
    void themeNames()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QCOMPARE(KvIconThemeName(TKvIconId(id)), name);
    }

    // Every icon but Select All stands for a command with a caption, in every language.
    void wordKeysNameACommandInEveryLanguage()
    {
        for (const QString& file : {QString(), QStringLiteral(DORRIMAL_BINARY_DIR "/deutschvq.lg")}) {
            if (file.isEmpty())
                QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
            else
                QVERIFY(LoadLanguageFile(CurrentLanguage(), file, 0, false, 0));
            for (int id = 0; id < kiIconCount; ++id) {
                const QString key = KvIconWordKey(TKvIconId(id));
                if (id == kiSelectAll) {
                    QVERIFY(key.isEmpty());
                    continue;
                }
                QVERIFY2(!Translate(key).isEmpty(), qPrintable(IdName(id) + QLatin1Char(' ') + key + QLatin1Char(' ') + file));
            }
        }
        QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
    }

    void applicationIcon()
    {
        const QIcon icon = KvApplicationIcon();
        QVERIFY(!icon.isNull());
        for (int size : KvApplicationIconSizes()) {
            const QImage image = ImageOf(icon, size);
            QCOMPARE(image.size(), QSize(size, size));
            const TContent content = ContentOf(image);
            QVERIFY2(content.Opaque >= size * size / 3, qPrintable(QString::number(size)));
            QVERIFY(content.Colours >= 3);
        }
    }

    // Every picture at 16, 24 and 32 pixels on a light and a dark tool bar, with its name; the
    // application icon below. Only when asked for.
    void contactSheet()
    {
        const QString target = qEnvironmentVariable("KV_ICON_SHEET");
        if (target.isEmpty())
            QSKIP("set KV_ICON_SHEET to a PNG file name to write the contact sheet");
        const int columns = 8, cellWidth = 104, iconRow = 36, labelHeight = 14, cellHeight = iconRow + labelHeight + 6;
        const int rows = (kiIconCount + columns - 1) / columns;
        const int panelHeight = rows * cellHeight + 8;
        const int appHeight = 8 + 128 + 8;
        QImage sheet(columns * cellWidth + 8, 2 * panelHeight + appHeight, QImage::Format_ARGB32);
        QPainter p(&sheet);
        QFont font = p.font();
        font.setPixelSize(10);
        p.setFont(font);
        const QColor backgrounds[2] = {QColor(0xef, 0xf0, 0xf1), QColor(0x2a, 0x2e, 0x32)};
        const QColor labels[2] = {QColor(0x50, 0x50, 0x50), QColor(0xc0, 0xc4, 0xc8)};
        for (int panel = 0; panel < 2; ++panel) {
            const int top = panel * panelHeight;
            p.fillRect(0, top, sheet.width(), panelHeight, backgrounds[panel]);
            p.setPen(labels[panel]);
            for (int id = 0; id < kiIconCount; ++id) {
                const int x = 4 + (id % columns) * cellWidth + 4;
                const int y = top + 4 + (id / columns) * cellHeight + 4;
                int ix = x;
                for (int size : {16, 24, 32}) {
                    p.drawPixmap(ix, y + iconRow - size, KvFallbackIcon(TKvIconId(id)).pixmap(QSize(size, size), 1.0));
                    ix += size + 8;
                }
                p.drawText(QRect(x, y + iconRow + 2, cellWidth - 6, labelHeight), Qt::AlignLeft, IdName(id));
            }
        }
        p.fillRect(0, 2 * panelHeight, sheet.width() / 2, appHeight, backgrounds[0]);
        p.fillRect(sheet.width() / 2, 2 * panelHeight, sheet.width() - sheet.width() / 2, appHeight, backgrounds[1]);
        int x = 8;
        for (int size : {16, 24, 32, 48, 64, 128}) {
            p.drawPixmap(x, 2 * panelHeight + 8 + 128 - size, KvApplicationIcon().pixmap(QSize(size, size), 1.0));
            x += size + 10;
        }
        x = sheet.width() / 2 + 8;
        for (int size : {16, 32, 48, 64, 128}) {
            p.drawPixmap(x, 2 * panelHeight + 8 + 128 - size, KvApplicationIcon().pixmap(QSize(size, size), 1.0));
            x += size + 10;
        }
        p.end();
        QVERIFY(sheet.save(target));
        qInfo("contact sheet written to %s", qPrintable(target));
    }
};

QTEST_MAIN(TKvIconsTest)
#include "IconsTest.moc"
