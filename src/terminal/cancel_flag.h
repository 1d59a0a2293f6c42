#pragma once
// The cancel flag of long operations: the "Monitor" dialog's Cancel button sets it; the operation
// that showed the dialog watches it (waiting on changed()), then resets it.

#include <QObject>

namespace nxf {

class CancelFlag : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isSet() const { return set_; }
    void set() { change(true); }
    void reset() { change(false); }

signals:
    void changed(bool set);

private:
    void change(bool on)
    {
        if (set_ == on)
            return;
        set_ = on;
        emit changed(on);
    }

    bool set_ = false;
};

} // namespace nxf
