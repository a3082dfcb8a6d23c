#pragma once
// Every message box shown while a log lives is written down and answered, so a test can say how
// many messages a step raised and when: none while typing, exactly one after it.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace kvtest {

class TMessageLog {
public:
    // Answers each box with the button captioned Answer (its first button when it has none such).
    explicit TMessageLog(const QString& answer = QStringLiteral("OK")) : FTimer(std::make_unique<QTimer>())
    {
        QObject::connect(FTimer.get(), &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->buttons().isEmpty())
                return;
            FTexts << box->text();
            QAbstractButton* chosen = box->buttons().first();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == answer)
                    chosen = b;
            chosen->click();
        });
        FTimer->start(10);
    }
    TMessageLog(const TMessageLog&) = delete;
    TMessageLog& operator=(const TMessageLog&) = delete;

    // The texts of the boxes shown so far, in order.
    const QStringList& Texts() const { return FTexts; }

private:
    std::unique_ptr<QTimer> FTimer;
    QStringList FTexts;
};

} // namespace kvtest
