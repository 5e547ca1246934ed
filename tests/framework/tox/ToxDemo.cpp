// A window with the token editor above the token list, for looking at the chips.
// Usage: tox_demo [screenshot.png]  (with a file name it saves a grab and quits)
#include "KRTToxController.h"
#include "KRTToxTextView.h"
#include "KRTToxToken.h"
#include "KRTToxTokenPool.h"
#include "KRTToxTokenPoolView.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The pattern excludes "$", "<" and ">", the characters of the prefix and postfix set below,
    // so an identifier cannot run past the end of its own token.
    KRTToxToken::setTokenIdentifierRegularExpression(QRegularExpression(QStringLiteral("[^$<>]+")));
    // The unique_ptr keeps ownership and the controller only gets a raw pointer. Declared before
    // the window and the controller, the pool is destroyed after both.
    auto pool = std::make_unique<KRTToxTokenPool>(KRTToxTokenPool::TokenMap{
        {"contact.firstName", "Contact | First Name"},
        {"contact.lastName", "Contact | Last Name"},
        {"contact.individualSalutation", "Individual Salutation"},
        {"contact.organization.name", "Contact | Organization | Name"},
        {"me.firstName", "Me | First Name"},
        {"rightNow", "Date"},
    });
    pool->setTokenPrefix(QStringLiteral("<$"));
    pool->setTokenPostfix(QStringLiteral("$>"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tokens"));
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new KRTToxTextView;
    auto* poolView = new KRTToxTokenPoolView;
    auto* encoded = new QLabel;
    encoded->setWordWrap(true);
    layout->addWidget(new QLabel(QStringLiteral("Message")));
    layout->addWidget(editor, 2);
    layout->addWidget(new QLabel(QStringLiteral("Double-click a field to insert it")));
    layout->addWidget(poolView, 1);
    layout->addWidget(encoded);

    KRTToxController controller;
    controller.setEditor(editor);
    controller.setPoolView(poolView);
    // No nib is loaded here, so the call is made by hand, once the editor and the pool view are
    // set.
    controller.awakeFromNib();
    controller.setTokenPool(pool.get());
    // Bound before setString below, so the label can follow the text from its first change.
    editor->bind(KRTToxTextView::EncodedStringBinding,
                 [encoded](const QString& text) { encoded->setText(QStringLiteral("Stored: ") + text); });
    editor->setString(QStringLiteral("<$contact.individualSalutation$>, your order for <$contact.organization.name$> "
                                     "ships on <$rightNow$>. Typed: <$ stays text\n"
                                     "Unknown: <$contact.nickname$> — regards, <$me.firstName$>"));
    // Select the second chip so its selected look shows too.
    QTextCursor cursor = editor->textCursor();
    // The text starts with a token, whose chip is the single character at index 0. Searching from
    // 2 skips it and finds the next chip, at 18 after the 17 characters of ", your order for ".
    const int second = editor->toPlainText().indexOf(QChar::ObjectReplacementCharacter, 2);
    cursor.setPosition(second);
    cursor.setPosition(second + 1, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    editor->setFocus();

    window.resize(640, 420);
    window.show();
    if (argc > 1) {
        const QString path = QString::fromLocal8Bit(argv[1]);
        // The delay gives the event loop time to show and paint the window before the grab. With
        // the window as context, the call is dropped if the window is gone.
        QTimer::singleShot(500, &window, [&window, path] {
            window.grab().save(path);
            QApplication::quit();
        });
    }
    return app.exec();
}
