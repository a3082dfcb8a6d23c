// The templates the program ships (data/Templates): each loads without a warning, carries its
// preview, follows the current date through relative months, years and weeks, and renders with
// the headless export as the program itself does.
#include "calendar/KvXCalendar.h"
#include "calendar/KvXMonthItem.h"
#include "calendar/KvXMonthTextItem.h"
#include "calendar/KvXSchoolItem.h"
#include "content/KvXTemplates.h"
#include "page/KvXDesignBase.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef DORRIMAL_PROGRAM
#error "DORRIMAL_PROGRAM must name the program"
#endif

namespace {

QStringList ShippedTemplates()
{
    const QDir folder(QStringLiteral(DORRIMAL_SOURCE_DIR "/data/Templates"));
    QStringList files;
    for (const QString& name : folder.entryList({QStringLiteral("*.vqt")}, QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

QStringList Warnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        Warnings << text;
}

// Months, years and weeks as stored: relative values follow the day the program starts.
bool MonthIsRelative(int month, int year)
{
    return month == 0 || month < 1 || month > 12 || year <= 200;
}

} // namespace

TEST(ShippedTemplates, TheSixKindsAreThere)
{
    QStringList names;
    for (const QString& file : ShippedTemplates())
        names << QFileInfo(file).completeBaseName();
    for (const char* kind : {"Wall Calendar with Photo", "Year Planner", "Desk Calendar", "School Timetable",
                             "Family Planner", "Birthday List"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(kind))) << kind;
}

TEST(ShippedTemplates, EachLoadsWithoutAWarningAndFollowsTheCurrentDate)
{
    const QStringList files = ShippedTemplates();
    ASSERT_GE(files.size(), 6);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        Warnings.clear();
        const QtMessageHandler old = qInstallMessageHandler(CollectWarnings);
        TDorrimDesignBase document;
        const bool loaded = document.LoadFromFile(file);
        qInstallMessageHandler(old);
        ASSERT_TRUE(loaded);
        EXPECT_FALSE(document.LoadError());
        EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join(QLatin1Char('\n')).toStdString();
        // The chooser shows the preview stored in it.
        EXPECT_EQ(document.Picture.Width(), TemplateThumbnailSize);
        EXPECT_EQ(document.Picture.Height(), TemplateThumbnailSize);
        int calendars = 0;
        for (int i = 0; i < document.Months.Count(); ++i, ++calendars) {
            const auto* m = static_cast<const TKvDMonthItem*>(document.Months.DesignItem(i));
            EXPECT_TRUE(MonthIsRelative(m->GetIntegerValue(miMonth), m->GetIntegerValue(miYear))) << i;
        }
        for (int i = 0; i < document.MonthTexts.Count(); ++i, ++calendars) {
            const auto* t = static_cast<const TKvDMonthTextItem*>(document.MonthTexts.DesignItem(i));
            EXPECT_TRUE(MonthIsRelative(t->Month(), t->Year())) << i;
        }
        for (int i = 0; i < document.Schools.Count(); ++i, ++calendars) {
            const int week = document.Schools.DesignItem(i)->GetIntegerValue(scWeek);
            EXPECT_TRUE(week < 1 || week > 53) << "a fixed week " << week;
        }
        EXPECT_GT(calendars, 0) << "a template shows a calendar";
    }
}

TEST(ShippedTemplates, EachRendersWithTheHeadlessExport)
{
    QTemporaryDir out, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("DORRIMAL_HOME"), out.path());
    for (const QString& file : ShippedTemplates()) {
        SCOPED_TRACE(file.toStdString());
        TDorrimDesignBase document;
        ASSERT_TRUE(document.LoadFromFile(file));
        const QString png = out.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
        QProcess export_;
        export_.setProcessEnvironment(env);
        // Two dates a year apart: relative months render on any day.
        for (const char* date : {"2031-02-14", "2032-11-30"}) {
            export_.start(QStringLiteral(DORRIMAL_PROGRAM),
                          {QStringLiteral("--export"), png, QStringLiteral("--dpi"), QStringLiteral("30"),
                           QStringLiteral("--date"), QString::fromLatin1(date), file});
            ASSERT_TRUE(export_.waitForFinished(60000));
            EXPECT_EQ(export_.exitCode(), 0);
            EXPECT_EQ(QString::fromUtf8(export_.readAllStandardError()).trimmed(), QString());
            const QImage image(png);
            ASSERT_FALSE(image.isNull());
            // The page at 30 dots per inch, in its orientation.
            const int w = document.Portrait ? document.Width : document.Height;
            const int h = document.Portrait ? document.Height : document.Width;
            EXPECT_NEAR(image.width(), w * 30 / 2540, 1);
            EXPECT_NEAR(image.height(), h * 30 / 2540, 1);
            // Not a blank page: the calendars put many colours on it.
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    colours.insert(image.pixel(x, y));
            EXPECT_GT(colours.size(), 20);
            QFile::remove(png);
        }
    }
}
