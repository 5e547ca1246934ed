// Message texts with merge tokens ("<$contact.firstName$>") are stored in templates: any
// text must decode into the token editor and encode again.
#include "KRTToxTextView.h"

#include <QApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_token_codec";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app);
    static KRTToxTextView* view = new KRTToxTextView();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    view->setEncodedString(text);
    const QString encoded = view->encodedString();
    view->setEncodedString(encoded);
    if (view->encodedString() != encoded)
        __builtin_trap(); // a second round trip must change nothing
    return 0;
}
