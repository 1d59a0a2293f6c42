#pragma once
// The typed name of one control of a window: the logic and the widgets refer to a control only
// through a `Control` constant from its window's table (src/controls/), so a misspelt name fails to
// build and each objectName is written once. Members of a control group (option buttons, frames of
// a tab set) share a base name and carry their index: objectName "optEcho_1".

#include <QHashFunctions>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <iosfwd>

namespace nxf {

class Control {
public:
    // No control: a placeholder that names nothing in any window.
    constexpr Control() : name_(""), index_(-1) {}
    constexpr explicit Control(const char* objectName, int index = -1) : name_(objectName), index_(index) {}

    // The objectName of the control in the window.
    QString objectName() const
    {
        const QString base = QString::fromLatin1(name_);
        return index_ < 0 ? base : base + QLatin1Char('_') + QString::number(index_);
    }
    // Widgets are named and found by objectName.
    operator QString() const { return objectName(); }
    // The base name of a group member, or the name itself.
    constexpr const char* baseName() const { return name_; }
    constexpr int index() const { return index_; }

    friend bool operator==(const Control& a, const Control& b) { return a.objectName() == b.objectName(); }

private:
    const char* name_;
    int index_;
};

// A group of controls with one base name and members 0..count-1.
class ControlGroup {
public:
    constexpr explicit ControlGroup(const char* baseName, int count) : name_(baseName), count_(count) {}
    constexpr Control operator[](int index) const { return Control(name_, index); }
    constexpr int count() const { return count_; }
    constexpr const char* baseName() const { return name_; }
    // The group as one control (a button group carries the base name).
    constexpr Control whole() const { return Control(name_); }
    operator QString() const { return QString::fromLatin1(name_); }

    friend bool operator==(const ControlGroup& a, const ControlGroup& b)
    {
        return QLatin1String(a.name_) == QLatin1String(b.name_);
    }

private:
    const char* name_;
    int count_;
};

// The objectName, for test and diagnostic output.
std::ostream& operator<<(std::ostream& out, const Control& c);

using ControlList = QList<Control>;

inline size_t qHash(const Control& c, size_t seed = 0) { return qHash(c.objectName(), seed); }

} // namespace nxf
