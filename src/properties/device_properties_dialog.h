#pragma once
// "Device Properties..." (objectName device_properties::window): the device table editor and the
// instrument settings it sends, as a thin view of DeviceProperties. The dialog has its own
// ViewState, bound to its controls by name; it hands the user's actions (never its own filling of
// the controls) to the logic. Option buttons are <group>_<index> in a QButtonGroup named <group>.
// The nine value boxes take only the keys DeviceProperties allows; shortcuts such as Ctrl+V pass,
// and what they paste is checked when Enter sends it. Escape and the window's close box act as
// Cancel, and wait, like OK, while an exchange with the instrument is under way.

#include "common/program_dir.h"
#include "common/view_state.h"
#include "properties/device_properties.h"

#include <QDialog>
#include <QHash>

class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace nxf {

class CommandRunner;
class ViewBinding;

class DevicePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on the current device of the runner's registry. Main-window labels go to `mainView`.
    DevicePropertiesDialog(CommandRunner& runner, ViewState& mainView, QWidget* parent = nullptr,
                           const QString& directory = programDir());

    DeviceProperties& logic() { return *logic_; }
    ViewState& view() { return view_; }
    // Control names the logic used and the dialog does not have; empty in a sound build.
    QStringList missedControlNames() const;

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildTotalizerPage();
    QWidget* buildAlarmPage();
    QWidget* buildRelaysPage();
    QWidget* buildKFactorsPage();
    QLineEdit* addBox(QWidget* parent, const Control& name);
    QComboBox* addList(QWidget* parent, const Control& name, const QStringList& items);
    // Option buttons <group>_<index> under `parent`, laid out in `into` unless it is null.
    QButtonGroup* addOptions(QWidget* parent, QBoxLayout* into, const ControlGroup& group, const QStringList& captions);
    void fillDeviceList();

    ViewState view_;
    DeviceProperties* logic_ = nullptr;
    ViewBinding* binding_ = nullptr;
    QComboBox* deviceList_ = nullptr;
    QHash<const QObject*, Control> valueBoxes_; // the boxes whose keys the logic filters
};

} // namespace nxf
