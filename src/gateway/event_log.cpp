/*
 * Turns each event into a CSV timestamp, a space and the text, written as one UTF-8 line.
 */
#include "gateway/event_log.h"

#include "common/wire_text.h"
#include "monitor/csv_format.h"

#include <QDateTime>

namespace nxf {

QString EventLog::line(const QDateTime& at, const QString& text)
{
    return csvTime(at) + QLatin1Char(' ') + visibleText(text);
}

void EventLog::write(const QDateTime& at, const QString& text)
{
    const QByteArray bytes = line(at, text).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out_);
    // Flushing sends each line to the file at once.
    std::fflush(out_);
}

} // namespace nxf
