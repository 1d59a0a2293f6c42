#pragma once
// The bus-health table multi_monitor::busHealthTable of multi-device monitoring: per instrument on
// the line its number, address and name, the latency of its last reply, its time-outs, the polls it
// answered twice (a collision on the line) and the time of its last good reply. A row whose last
// poll went unanswered or was answered twice is marked, so the failing address stands out. It reads
// the bus health on its own timer, once a second while shown and only when something changed.

#include <QList>
#include <QTableWidget>

namespace nxf {

class BusHealth;

class BusHealthView : public QTableWidget {
    Q_OBJECT
public:
    struct Device {
        int position;
        QString number;
        QString address;
        QString name;
    };

    static constexpr int kRefreshMs = 1000;

    explicit BusHealthView(const BusHealth& health, QWidget* parent = nullptr);

    void setDevices(const QList<Device>& devices);
    // Shows the records now if anything changed (the timer does it while shown).
    void refresh();

    // Wide enough for every column whole, and for the scroll bar a long line brings.
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitColumns();

    const BusHealth& health_;
    QList<Device> devices_;
    quint64 shownRevision_ = ~quint64(0);
};

} // namespace nxf
