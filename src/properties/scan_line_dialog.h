#pragma once
// "Scan Line" (objectName scan_line::window), the modal dialog of Device > Scan Line...: a thin view
// of LineScan. The scan starts once the dialog is up; the progress bar, the address being asked and
// the time left follow it, and Cancel stops it between two queries. The instruments that answered
// are listed one a row with a tick box, shown as plain text with control characters by their
// codes; Add adds the ticked ones and closes. Escape and the close box act as Cancel: during the
// scan they stop it first and close once it has stopped.

#include "common/program_dir.h"
#include "common/view_state.h"
#include "properties/line_scan.h"

#include <QDialog>

class QTableWidget;

namespace nxf {

class ViewBinding;

class ScanLineDialog : public QDialog {
    Q_OBJECT
public:
    ScanLineDialog(CommandRunner& runner, Clock& clock, QWidget* parent = nullptr,
                   const QString& directory = programDir());

    LineScan& logic() { return *logic_; }
    ViewState& view() { return view_; }
    // Control names the logic used and the dialog does not have; empty in a sound build.
    QStringList missedControlNames() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runScan();
    void fillTable();
    void tickChanged(int row, int column);

    ViewState view_;
    LineScan* logic_ = nullptr;
    ViewBinding* binding_ = nullptr;
    QTableWidget* table_ = nullptr;
    bool started_ = false;
    bool closeAfterScan_ = false;
    bool filling_ = false;
};

} // namespace nxf
