/*
 * Keeps the last status line and an optional handler in function-local statics; reportStatus
 * stores the text first, then forwards it only while a handler is set.
 */
#include "widgets/statusline.h"

namespace orvanta {

namespace {
QString& last()
{
    static QString text;
    return text;
}
std::function<void(const QString&)>& handler()
{
    static std::function<void(const QString&)> h;
    return h;
}
}  // namespace

void reportStatus(const QString& text)
{
    last() = text;
    if (handler())
        handler()(text);
}

QString lastStatus()
{
    return last();
}

void setStatusLineHandler(std::function<void(const QString&)> h)
{
    handler() = std::move(h);
}

}  // namespace orvanta
