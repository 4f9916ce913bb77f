/*
 * Rethrows the captured failure and lets the first matching handler choose its text, so error must
 * hold an exception, never null.
 */
#include "app/sheet/FailureText.h"

#include "app/sheet/AnsiText.h"
#include "platform/Exception.h"

QString FailureText(const std::exception_ptr& error, const QString& unknown)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return MessageText(e);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return unknown;
    }
}
