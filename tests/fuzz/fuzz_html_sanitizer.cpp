// Other members' HTML as a bubble and a ticket show it: the message text made HTML and
// sanitised, and a ticket body sanitised against the site. The input budget and the parser
// see every nesting and size the fuzzer builds; a crash, a sanitizer report or a slow unit is
// a finding.
#include "features/messenger/presentation/conversations/message_text.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "fuzz_input.h"

#include <QString>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString shown = MessageText::renderableHtml(text);
    // What the sanitiser writes, it keeps: nothing it drops can come back on a second pass.
    const QString again = HtmlSanitizer::sanitize(shown);
    if (again.contains(QLatin1String("<script"), Qt::CaseInsensitive)) __builtin_trap();
    (void)HtmlSanitizer::sanitize(text, QUrl(QStringLiteral("https://site.example/")));
    return 0;
}
