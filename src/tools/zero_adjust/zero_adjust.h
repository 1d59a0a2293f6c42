#pragma once
// Zero Adjustment (Manual) (zero_adjust::window): the averaged raw flow-sensor counts are polled
// every two seconds while the operator sets the sensor zero (0-4095) with the scroll bar
// zero_adjust::zeroScroll or by typing into zero_adjust::zeroCounts; every change goes to the
// instrument at once so its effect can be watched. Save makes the instrument store the zero
// ("z,w").  A typed zero that is not a whole number from 0 to 4095 is refused before anything is
// sent, and a "Read,4" reply that holds no number in that range is not taken as the present zero.

#include "common/view_state.h"
#include "tools/live_write.h"
#include "tools/tool_exchange.h"

#include <QObject>
#include <QTimer>

namespace nxf {

class ZeroAdjust : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxCounts = 4095;
    static constexpr int kFirstPollMs = 1500;
    static constexpr int kPollMs = 2000;

    explicit ZeroAdjust(ToolSession& session, QObject* parent = nullptr);

    // zero_adjust::window, zero_adjust::zeroCounts, zero_adjust::zeroScroll (its position, see
    // positionOf), zero_adjust::sensorCounts, zero_adjust::save, zero_adjust::exitTool.
    ViewState view;
    // Starts the polling 1.5 s after the dialog has opened; its tick asks for poll().
    QTimer pollTimer;

    // Reads the present zero and starts pollTimer.
    void load();
    // The polling loop, until Exit or Save.
    void poll();
    // zero_adjust::zeroScroll moved to `position`.
    void scrollMoved(int position) { scrollChanged(kMaxCounts - position); }
    // zero_adjust::zeroScroll moved to the zero `value`.
    void scrollChanged(int value);
    // The bar reads as its scale does, 4095 at the top and 0 at the bottom, and its up arrow,
    // Page Up and a drag upwards raise the zero: a scroll bar's position grows downwards, so the
    // zero is kMaxCounts less the position.
    static int positionOf(int zero) { return kMaxCounts - zero; }
    // Enter in zero_adjust::zeroCounts.
    void zeroEntered(const QString& text);
    // A key zero_adjust::zeroCounts drops.
    void keyRefused(QChar key);
    // zero_adjust::save: the instrument stores the zero, then Exit.
    void save();
    // zero_adjust::exitTool: ends the polling; the dialog closes once a poll in progress has
    // finished.
    void exit();
    // Ends the polling without closing (the dialog is closing anyway).
    void stopPolling();

    int scrollValue() const { return scroll_; }
    bool polling() const { return polling_; }

signals:
    void pollDue();
    void closeRequested();

private:
    // The scroll bar takes `value`; when its position changes the change handler writes it.
    void scrollTo(int value);
    void writeZero(int value);

    ToolSession& session_;
    LiveWrite live_;
    int scroll_ = 2047;
    std::optional<QString> presentZero_; // as read with "Read,4"
    bool zeroPollStop_ = false;
    bool polling_ = false;
};

} // namespace nxf
