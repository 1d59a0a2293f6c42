#pragma once
// What every tool dialog shares: it is modal, its controls are bound by name to the view state
// of its logic, and its procedures run inside its button handlers while the dialog stays
// responsive. Closing the dialog (its close button, Escape or a procedure's end) while a procedure
// runs asks the procedure to stop at its next step, between two writes, and closes the dialog once
// it has returned; so a procedure is never cut off in the middle of an exchange, and the dialog
// never goes away under a procedure still running in it.

#include "common/view_state.h"
#include "tools/tool_exchange.h"

#include <QDialog>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace nxf {

class ViewBinding;

class ToolDialog : public QDialog {
    Q_OBJECT
public:
    ToolDialog(ToolSession& session, QWidget* parent = nullptr);

    // Binds the logic's view state to the controls and shows what it holds already; call once the
    // controls exist.
    void bindView(ViewState& view);
    ViewBinding* binding() const { return binding_; }

    // Runs a procedure of the dialog (a button's handler, a timer tick).
    void runProcedure(const std::function<void()>& procedure);
    bool procedureRunning() const { return running_ > 0; }

    // Closes the dialog now, or as soon as the running procedure has returned.
    void requestClose();

    // Runs before the dialog closes by any way but a procedure's own end (a procedure of its own:
    // the linearization restores the engineering unit, for example).
    std::function<void()> beforeClose;

    // Keys typed into `box` that are not digits (or the decimal point where allowed) are dropped
    // after `refused` was told; Enter calls `entered`.
    void filterNumericKeys(QLineEdit* box, bool decimalPoint, std::function<void(QChar)> refused,
                           std::function<void()> entered);

    // A push button named `name` that Enter in a text box does not press.
    QPushButton* makeButton(const Control& name, const QString& caption);
    // The row of "Save" (running `save` as a procedure) and "Cancel" (closing
    // the dialog) at the right, for a dialog whose logic saves what it read.
    QHBoxLayout* saveCancelRow(const Control& saveName, const Control& cancelName, const std::function<void()>& save);

    // Closes without running beforeClose (a procedure that ends the dialog itself).
    void finish();

    // Shows the dialog modally; `start`, when given, runs as a procedure once it is up (the
    // reading a dialog does when it opens). Returns when the dialog has closed.
    void execWith(const std::function<void()>& start = {});

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeNow();

    ToolSession& session_;
    ViewBinding* binding_ = nullptr;
    int running_ = 0;
    bool closePending_ = false;
    bool closing_ = false;
    bool finishing_ = false;
    struct KeyFilter {
        bool decimalPoint;
        std::function<void(QChar)> refused;
        std::function<void()> entered;
    };
    QHash<QObject*, KeyFilter> keyFilters_;
};

} // namespace nxf
