#pragma once
// Gas Table Calibration (linearization::window): the ten points of the instrument's gas calibration
// table edited live. Row r is the point at counts location 133 - 2r and flow-fraction location 134
// - 2r (row 0 the 100 % point, row 9 the 10 % point). The selected row's counts go to the
// instrument as the operator moves the scroll bar linearization::countsScroll (120-4095) or types
// them; its flow percentage can be rewritten too. While the dialog is open the instrument reports
// flow in percent of full scale; closing it, by Exit or any other way, restores the engineering
// unit.  Nothing can be edited before the table has been read: the rows and the scroll bar stay
// disabled until then, so no write can come from a row that shows no value. A value outside what
// its box allows (counts 120-4095, flow 0-100 %) is refused before anything is sent.

#include "common/view_state.h"
#include "tools/live_write.h"
#include "tools/tool_exchange.h"

#include <QObject>
#include <array>

namespace nxf {

class Linearization : public QObject {
    Q_OBJECT
public:
    static constexpr int kRows = 10;
    static constexpr int kMinCounts = 120;
    static constexpr int kMaxCounts = 4095;
    static int countsLocation(int row) { return 133 - 2 * row; }
    static int fractionLocation(int row) { return 134 - 2 * row; }

    explicit Linearization(ToolSession& session, QObject* parent = nullptr);

    // linearization::window, Option1_<r>, Text1_<r> (flow %), Text2_<r> (counts), Label4_<r>,
    // linearization::countsScroll, linearization::exitTool.
    ViewState view;

    // The set-up when the dialog opens: back door, output updating on, flow in %F.S., the table.
    void load();
    // Option1_<row> clicked.
    void selectRow(int row);
    // linearization::countsScroll moved to `value`.
    void scrollChanged(int value);
    // Enter in Text2_<row> / Text1_<row>.
    void countsEntered(int row, const QString& text);
    void flowEntered(int row, const QString& text);
    void keyRefused(QChar key);
    // Exit: restores the engineering unit, then the dialog closes.
    void exit();
    // Sends the current device's engineering unit again (also when the dialog closes otherwise).
    void restoreUnit();
    // The unit command for the current device's stored unit.
    static QString unitCommand(const DeviceEntry& entry, const DeviceState& state);

    int selectedRow() const { return selectedRow_; }
    bool tableRead() const { return tableRead_; }
    int setupFailures() const { return setupFailures_; }

signals:
    // The row whose boxes are highlighted (the others in the normal colours).
    void rowSelected(int row);
    void closeRequested();

private:
    bool readTable();
    void showRows();
    void scrollTo(int value);
    // Writes `text` as the counts of `row`; true when the instrument echoed it.
    bool writeCounts(int row, const QString& text);
    void updateFailed(const QString& reply);
    // After a write whose record could not be kept: says so once and locks the table, since
    // nothing more may be written. True when that is the case.
    bool stoppedByRecordFailure();

    ToolSession& session_;
    LiveWrite live_;
    std::array<qint16, kRows> gasTableCounts_{};
    std::array<double, kRows> gasTableFractions_{};
    int selectedRow_ = -1;
    int setupFailures_ = 0;
    int scroll_ = kMinCounts;
    bool tableRead_ = false;
};

} // namespace nxf
