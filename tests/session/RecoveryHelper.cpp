// Writes a project into a recovery entry again and again, alternating between two versions, until
// it is killed: session/RecoveryTest.cpp kills it at random moments and reads what is left.
// Prints the entry's document file first.
#include "session/Recovery.h"

#include "document/KvXShapeItem.h"
#include "page/KvXDesignBase.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Thousands of shapes make a write last long enough to be cut in the middle.
    constexpr int Shapes = 4000;
    TDorrimDesignBase versions[2];
    for (int v = 0; v < 2; ++v) {
        TKvXDesignCollection page;
        page.SetPage(21000, 29700, 0, 0, 0, 0);
        for (int i = 0; i < Shapes; ++i) {
            auto* shape = page.AddItemOf(TKvDShapeItem::StaticClassInfo());
            shape->SetIntegerValue(diWidth, 500);
            shape->SetIntegerValue(diHeight, 500);
            shape->SetIntegerValue(diLeft, 1000 + 1000 * v);
        }
        versions[v].SaveFromCollection(page);
    }
    TKvRecoveryEntry entry;
    std::printf("%s\n", entry.DocumentFile().toLocal8Bit().constData());
    std::fflush(stdout);
    for (unsigned n = 0;; ++n) {
        TKvRecoveryInfo info;
        info.Title = QStringLiteral("version %1").arg(n % 2);
        info.Saved = QDateTime::currentDateTime();
        if (!entry.Write([&](const QString& file) { return versions[n % 2].SaveToFile(file, true); }, info))
            return 1;
    }
}
