#pragma once
// Received text folded for drawing. A flood arrives in many small chunks; drawing each one costs
// a document edit and a repaint. The batch applies the terminal's rules chunk by chunk to a plain
// copy of the text (the 16000-character limit, the leading backspace, CR LF line ends) and
// reduces their whole effect to one edit of what is shown: so many characters dropped from the
// start, so many cut from the end, and the text appended. The result is exactly what drawing
// each chunk on its own would show.

#include "terminal/received_text.h"

#include <QString>

namespace nxf {

class ReceivedBatch {
public:
    // `shown` is the terminal text when the batch starts, with CR LF line ends.
    explicit ReceivedBatch(QString shown);

    void add(const ReceivedText& received);

    // Characters of the starting text removed from its start, and from its end (line ends count
    // two and are never split).
    int droppedFromStart() const { return front_; }
    int cutFromEnd() const { return back_; }
    // cutFromEnd() counted as the text box counts, each line end as one character.
    int cutFromEndInBox() const;
    // What is added after the part of the starting text that stays.
    const QString& appended() const { return appended_; }
    // The whole text after the batch.
    QString text() const;

private:
    int keptOfShown() const { return int(shown_.size()) - front_ - back_; }
    int length() const { return keptOfShown() + int(appended_.size()); }
    QChar at(int i) const;
    void dropLeading(int count);
    void removeLast();

    QString shown_;
    int front_ = 0;
    int back_ = 0;
    QString appended_;
};

} // namespace nxf
