#include "gateway/event_log.h"

#include "common/wire_text.h"

#include <QDateTime>

namespace nxf {

QString EventLog::line(const QDateTime& at, const QString& text)
{
    return at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs) + QLatin1Char(' ') + visibleText(text);
}

void EventLog::write(const QDateTime& at, const QString& text)
{
    const QByteArray bytes = line(at, text).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out_);
    std::fflush(out_);
}

} // namespace nxf
