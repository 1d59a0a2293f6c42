#include "terminal/received_batch.h"

#include <algorithm>

namespace nxf {

ReceivedBatch::ReceivedBatch(QString shown) : shown_(std::move(shown)) {}

QChar ReceivedBatch::at(int i) const
{
    const int kept = keptOfShown();
    return i < kept ? shown_[front_ + i] : appended_[i - kept];
}

void ReceivedBatch::dropLeading(int count)
{
    if (count <= 0)
        return;
    // A cut between the CR and the LF of a line end takes the whole line end.
    if (count < length() && at(count - 1) == u'\r' && at(count) == u'\n')
        ++count;
    const int fromShown = std::min(count, keptOfShown());
    front_ += fromShown;
    appended_.remove(0, count - fromShown);
}

void ReceivedBatch::removeLast()
{
    // The last character shown; a line end is one character of the text box, CR LF here.
    const int n = length();
    if (n == 0)
        return;
    const int cut = n >= 2 && at(n - 2) == u'\r' && at(n - 1) == u'\n' ? 2 : 1;
    const int fromAppended = std::min(cut, int(appended_.size()));
    appended_.chop(fromAppended);
    back_ += cut - fromAppended;
}

void ReceivedBatch::add(const ReceivedText& received)
{
    dropLeading(leadingCharsToDrop(length()));
    if (received.replaceLast)
        removeLast();
    appended_ += received.text;
}

int ReceivedBatch::cutFromEndInBox() const { return back_ - int(shown_.right(back_).count(QLatin1String("\r\n"))); }

QString ReceivedBatch::text() const { return shown_.mid(front_, keptOfShown()) + appended_; }

} // namespace nxf
