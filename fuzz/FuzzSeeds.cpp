// Writes the seed corpora of the fuzz targets from the same kinds of files the tests use:
// fuzz-seeds OUTDIR SOURCEDIR
#include "FuzzMain.h"
#include "calendar/KvIcsCalendar.h"
#include "calendar/KvXSkinBaseW1.h"
#include "content/KvRStream.h"
#include "content/KvResTables.h"
#include "content/KvXLangFile.h"
#include "document/KvClasses.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXDesignClipboard.h"
#include "page/KvXPageComposer.h"
#include "render/KvBmpCodec.h"
#include "render/KvGraphics.h"
#include "render/KvJpegCodec.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

namespace {

// Creates the folder with any missing parents, then writes the bytes under the given name. A file
// that cannot be opened is skipped without any message, so the run still returns 0.
void Write(const QString& dir, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Fills a bitmap with a gradient that differs from pixel to pixel. The first three bytes get x*16,
// y*16 and (x+y)*8, cut to one byte, so in a 5 by 3 picture the pixel at x 4, y 2 gets 64, 32 and
// 48. A fourth byte of 32-bit pixels is not set here.
TKvBitmap Sample(int w, int h, TKvPixelFormat format)
{
    TKvBitmap b(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
            p[0] = std::uint8_t(x * 16);
            p[1] = std::uint8_t(y * 16);
            p[2] = std::uint8_t((x + y) * 8);
        }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    // Both folders are needed. With fewer arguments the usage line goes to standard error and the
    // exit code is 2.
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz-seeds OUTDIR SOURCEDIR\n");
        return 2;
    }
    // The application is made before any page or text item is built below.
    FuzzInitApplication();
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);

    // Pictures of each kind our own writers and the tests make.
    QByteArray bytes;
    // One byte array carries each encoded picture in turn, and every result is written out before
    // the next encoder call.
    BmpEncode(Sample(5, 3, pf24bit), bytes);
    Write(out + QStringLiteral("/bmp"), QStringLiteral("24.bmp"), bytes);
    BmpEncode(Sample(4, 4, pf32bit), bytes);
    Write(out + QStringLiteral("/bmp"), QStringLiteral("32.bmp"), bytes);
    JpegEncode(Sample(16, 9, pf24bit), 75, bytes);
    Write(out + QStringLiteral("/jpeg"), QStringLiteral("small.jpg"), bytes);
    // The smallest GIF: one white pixel with a transparent index.
    static const unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0,
        0x21, 0xF9, 4, 1, 0, 0, 1, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
    Write(out + QStringLiteral("/gif"), QStringLiteral("one.gif"),
          QByteArray(reinterpret_cast<const char*>(gif), sizeof gif));

    // Project and other text object files kept with the tests, plain and compressed.
    QDirIterator it(source + QStringLiteral("/tests"), {QStringLiteral("*.vqp"), QStringLiteral("*.vqt")},
                    QDir::Files, QDirIterator::Subdirectories);
    // n numbers each found file, so plain0 and zlib0 come from the same source file.
    int n = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = f.readAll();
        Write(out + QStringLiteral("/textobject"), QStringLiteral("plain%1").arg(n), text);
        // Only text starting with "object" is compressed. Any other file is written unchanged
        // under the zlib name too, giving a second copy of the plain seed.
        Write(out + QStringLiteral("/textobject"), QStringLiteral("zlib%1").arg(n), text.startsWith("object") ? ZlibCompress(text) : text);
        ++n;
    }
    // A holiday file with a once and a yearly record, plain and compressed.
    {
        TWHolidayBase base;
        PrepareHolidayBase(base);
        // The text holds two records, one with a yearly schedule and one with only a background
        // colour. The loader's result is not checked.
        base.LoadFromText("object HolidayBase: TWHolidayBase\r\n  DocType = 'Velmora Holidays'\r\n  DocVer = 1\r\n"
                          "  Data = <\r\n    item\r\n      idx = '2024/12/25'\r\n      Title = 'Christmas'\r\n"
                          "      Schedule = schYearly\r\n    end\r\n    item\r\n      idx = '2024/02/29'\r\n"
                          "      BgColor = clRed\r\n    end>\r\nend\r\n");
        // The same base is saved twice, plain first and then compressed, each into a fresh array.
        for (bool compressed : {false, true}) {
            QByteArray file;
            QBuffer b(&file);
            b.open(QIODevice::WriteOnly);
            base.SaveToStream(b, compressed);
            Write(out + QStringLiteral("/holiday"), compressed ? QStringLiteral("zlib") : QStringLiteral("plain"), file);
        }
    }
    // Calendar files: what the writer makes, and one with a time-zone block, folded lines and
    // several kinds of repeat rules.
    Write(out + QStringLiteral("/ics"), QStringLiteral("written"),
          WriteIcsCalendar({{QDate(2026, 12, 25), QStringLiteral("Christmas"), true},
                            {QDate(2027, 4, 2), QStringLiteral("Good Friday"), false}},
                           QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)));
    // The fixed text carries a summary folded onto a continuation line that starts with a space,
    // an escaped comma, an excluded date and rules by weekday and by set position.
    Write(out + QStringLiteral("/ics"), QStringLiteral("rules"),
          QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                     "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                     "END:DAYLIGHT\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20201126\r\n"
                     "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\r\nSUMMARY:Thanks\r\n giving\r\nEND:VEVENT\r\n"
                     "BEGIN:VEVENT\r\nDTSTART;TZID=Europe/Berlin:20260101T100000\r\n"
                     "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=30\r\nEXDATE:20260130\r\n"
                     "SUMMARY:Month end\\, last working day\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
    // Items as one running copy puts them on the platform's clipboard for another: a text and a
    // shape, copied from a page.
    {
        TKvXPageComposer composer;
        TKvXDesignCollection& page = composer.Collection();
        composer.SetPage(21000, 29700, 0, 0, 0, 0);
        // One text item and one shape item are added, and a kind for which AddItemOf gives null is
        // skipped. Each added item is placed at 1000, 2000 with size 5000 by 3000 and marked
        // selected before the copy.
        for (const TKvClassInfo* kind : {&TKvDTextItem::StaticClassInfo(), &TKvDShapeItem::StaticClassInfo()})
            if (TKvDesignItem* item = page.AddItemOf(*kind)) {
                item->SetIntegerValue(diLeft, 1000);
                item->SetIntegerValue(diTop, 2000);
                item->SetIntegerValue(diWidth, 5000);
                item->SetIntegerValue(diHeight, 3000);
                item->SetSelected(true);
            }
        TKvXDesignClipboard clip;
        clip.Copy(page);
        // ToText gives the clipboard's text form, the form the clipboard fuzz target reads back
        // with FromText.
        Write(out + QStringLiteral("/clipboard"), QStringLiteral("two"), clip.ToText());
    }
    // A container with plain, compressed and bitmap entries.
    {
        QByteArray file;
        QBuffer b(&file);
        b.open(QIODevice::ReadWrite);
        TKvXResStream c;
        // Entries are added only when both the open for creating and the update start succeed.
        // Close runs in every case, and the buffer is written out even if it stayed empty.
        if (c.Open(omCreate | omWrite, 0, &b) && c.BeginUpdate()) {
            c.AddEntry(3, QByteArray("plain entry"));
            c.AddEntry(-3, QByteArray(200, 'z'));
            // The bitmap encode reuses the picture array from above, now for a 2 by 2 picture.
            BmpEncode(Sample(2, 2, pf24bit), bytes);
            c.AddEntry(1, bytes);
            c.EndUpdate();
        }
        c.Close();
        Write(out + QStringLiteral("/container"), QStringLiteral("three"), file);
    }
    // A resource table like a pack's.
    {
        // The writer's first argument packs 101 into the low bits and the characters K and v into
        // the two high bytes. Its two entries use ids 5 and -7.
        TKvResWriter w(101 | ('K' << 16) | ('v' << 24), true);
        w.AddEntry(5, QByteArray("A set"));
        w.AddEntry(-7, QByteArray(100, '\x01'));
        QByteArray file;
        QBuffer b(&file);
        b.open(QIODevice::WriteOnly);
        w.WriteTable(b);
        Write(out + QStringLiteral("/restable"), QStringLiteral("pack"), file);
    }
    // A small language file.
    {
        TKvXLanguageFileData lang;
        lang.LangID = 7;
        lang.Strings[lsName] = "Deutsch";
        lang.Words = "CapOK=OK\r\nMsgUnableSave=Kann %s nicht speichern\r\nTab=a$0009b\r\n";
        lang.Items.push_back({"help", "html", 0, "<h1>Hilfe</h1>"});
        QByteArray file;
        QBuffer b(&file);
        b.open(QIODevice::ReadWrite);
        // The container goes into an in-memory buffer opened for reading and writing, and that
        // buffer's bytes become the seed.
        WriteLanguageContainer(lang, b);
        Write(out + QStringLiteral("/language"), QStringLiteral("de"), file);
    }
    return 0;
}
