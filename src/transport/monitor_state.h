#pragma once
// Which monitoring runs, and the single-device sampling timer that other exchanges hold while
// they use the line. The monitors switch the modes; the exchange front door holds sampling, and
// the link's presenters decide from the modes what the operator sees of the line.

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace nxf {

class MonitorState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void beginSingleMonitor() { setModes(true, multiMonitorOn_); }
    void endSingleMonitor() { setModes(false, multiMonitorOn_); }
    bool singleMonitorOn() const { return singleMonitorOn_; }
    void beginMultiMonitor() { setModes(singleMonitorOn_, true); }
    void endMultiMonitor() { setModes(singleMonitorOn_, false); }
    bool multiMonitorOn() const { return multiMonitorOn_; }
    bool monitoring() const { return singleMonitorOn_ || multiMonitorOn_; }

    // The single-device sampling timer, held while another command exchanges.
    void setSamplingTimer(QTimer* timer) { samplingTimer_ = timer; }
    // Stops the sampling timer when single-device monitoring runs; true when it did.
    bool holdSampling()
    {
        if (!singleMonitorOn_ || !samplingTimer_)
            return false;
        samplingTimer_->stop();
        return true;
    }
    // Starts the sampling timer again if single-device monitoring still runs.
    void resumeSampling()
    {
        if (singleMonitorOn_ && samplingTimer_)
            samplingTimer_->start();
    }

signals:
    void modesChanged();

private:
    void setModes(bool single, bool multi)
    {
        singleMonitorOn_ = single;
        multiMonitorOn_ = multi;
        emit modesChanged();
    }

    bool singleMonitorOn_ = false;
    bool multiMonitorOn_ = false;
    QPointer<QTimer> samplingTimer_;
};

} // namespace nxf
