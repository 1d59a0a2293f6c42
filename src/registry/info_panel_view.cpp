/*
 * Writes each line of the device information panel as a fixed caption followed by a value, setting
 * it by object name through ViewState. A caption can carry up to three spacings: the panel's own,
 * the properties dialog's and the read-back's. Spacing picks one, and when that one is not given
 * the panel's is used. Besides the line setters, setShown and setTempPressAlarmsShown change the
 * visibility of the whole panel and of the temperature and pressure frame.
 */
#include "registry/info_panel_view.h"

#include "common/number_text.h"
#include "common/view_state.h"
#include "controls/info_panel_controls.h"

namespace nxf {

namespace {

using Spacing = InfoPanelView::Spacing;

// A caption with the spacings it is written in; a spacing left out is the panel's.
struct Caption {
    const char* panel;
    // Null means the panel's spacing is used for the properties dialog.
    const char* propertiesDialog = nullptr;
    // Only flow alarm mode and flow alarm high have a read-back spacing; the others fall back to
    // the panel's.
    const char* readBack = nullptr;

    // For kFlowAlarmMode, PropertiesDialog finds a null text and returns the panel caption, while
    // ReadBack returns "Flow Alarm Mode:   ".
    QString spaced(Spacing spacing = Spacing::Panel) const
    {
        const char* chosen = spacing == Spacing::PropertiesDialog ? propertiesDialog
                             : spacing == Spacing::ReadBack       ? readBack
                                                                  : panel;
        return QString::fromLatin1(chosen ? chosen : panel);
    }
};

constexpr Caption kDescription{"Description            :   "};
constexpr Caption kAddress{"Address (Hex)      :   "};
constexpr Caption kCommunication{"Communication    :   "};
constexpr Caption kTempPressOption{"Temp./Pressure  :   "};
constexpr Caption kFullScale{"Full Scale Range :   "};
constexpr Caption kEngineeringUnit{"Engineering Unit  :   "};
constexpr Caption kGasTable{"Gas Table (1-10)  :   "};
constexpr Caption kKFactor{"K Factor (N2)         :   "};

constexpr Caption kTotalizerMode{"Totalizer Mode     :   ", "Totalizer Mode    :   "};
constexpr Caption kTotalizerStart{"    Start Flow (%)    :   ", "    Start Flow (%)  :   "};
constexpr Caption kTotalizerStop{"    Stop Volume     :   ", "    Stop Volume    :   "};

constexpr Caption kFlowAlarmMode{"Flow Alarm Mode :   ", nullptr, "Flow Alarm Mode:   "};
constexpr Caption kFlowAlarmHigh{"   High (%F.S.)      :   ", "    High (%F.S.)    :   ", "   High (%F.S.)       :   "};
constexpr Caption kFlowAlarmLow{"    Low (% F.S.)      :   ", "    Low (% F.S.)    :   "};
constexpr Caption kFlowAlarmDelay{"    Action Delay      :   ", "    Action Delay   :   "};
// The %1 is filled in setRelay after the spacing is chosen.
constexpr Caption kRelay{"Relay #%1 Status   :   ", "Relay #%1 Status  :   "}; // %1: the relay

constexpr Caption kTempAlarmMode{"Temper. Alarm     :   ", "Temper. Alarm    :   "};
constexpr Caption kTempAlarmHigh{"    High (deg.C)      :   ", "    High (deg.C)   :   "};
constexpr Caption kTempAlarmLow{"    Low  (deg.C)      :   ", "    Low  (deg.C)   :   "};
constexpr Caption kPressAlarmMode{"Pressure Alarm    :   ", "Pressure Alarm   :   "};
constexpr Caption kPressAlarmHigh{"    High (PSI)           :   ", "    High (PSI)      :   "};
constexpr Caption kPressAlarmLow{"    Low  (PSI)           :   ", "    Low  (PSI)      :   "};

QString enabledWord(bool enabled) { return enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"); }

} // namespace

// Hides or shows the whole panel. The labels keep their texts while it is hidden.
void InfoPanelView::setShown(bool shown) { view_.setVisible(ui::info_panel::window, shown); }

void InfoPanelView::setDescription(const QString& name)
{
    view_.setText(ui::info_panel::description, kDescription.spaced() + name);
}

void InfoPanelView::setAddress(const QString& address)
{
    view_.setText(ui::info_panel::address, kAddress.spaced() + address);
}

void InfoPanelView::setCommunication(bool enabled)
{
    // Only this line puts an extra space between its caption and the word.
    view_.setText(ui::info_panel::commStatus, kCommunication.spaced() + QLatin1Char(' ') + enabledWord(enabled));
}

void InfoPanelView::setTempPressOption(bool installed)
{
    view_.setText(ui::info_panel::valveMode,
                  kTempPressOption.spaced()
                      + (installed ? QStringLiteral("Installed    ") : QStringLiteral("Not Installed")));
}

// The temperature and pressure alarm lines are shown or hidden together as one frame.
void InfoPanelView::setTempPressAlarmsShown(bool shown) { view_.setVisible(ui::info_panel::tempPressFrame, shown); }

void InfoPanelView::setFullScale(double slpm)
{
    // The value always carries "  SLPM", whatever engineering unit is in use.
    view_.setText(ui::info_panel::fullScale, kFullScale.spaced() + text(slpm) + QStringLiteral("  SLPM"));
}

void InfoPanelView::setEngineeringUnit(const QString& unit, bool actual)
{
    // Builds the text the panel shows, then writes it through the same path as a unit text
    // reported by the instrument.
    setEngineeringUnitAsReported(unit + (actual ? QStringLiteral(" ACTUAL") : QStringLiteral(" STD")));
}

void InfoPanelView::setEngineeringUnitAsReported(const QString& shown)
{
    view_.setText(ui::info_panel::engineeringUnit, kEngineeringUnit.spaced() + shown);
}

void InfoPanelView::setGasTable(const QString& shown)
{
    view_.setText(ui::info_panel::gasTable, kGasTable.spaced() + shown);
}

void InfoPanelView::setKFactor(const QString& shown)
{
    view_.setText(ui::info_panel::kFactor, kKFactor.spaced() + shown);
}

void InfoPanelView::setTotalizerMode(bool enabled, Spacing spacing)
{
    view_.setText(ui::info_panel::totalizerMode, kTotalizerMode.spaced(spacing) + enabledWord(enabled));
}

void InfoPanelView::setTotalizerStart(const QString& percent, Spacing spacing)
{
    view_.setText(ui::info_panel::totalizerStart, kTotalizerStart.spaced(spacing) + percent);
}

void InfoPanelView::setTotalizerStop(double volume, const QString& unit, Spacing spacing)
{
    view_.setText(ui::info_panel::totalizerStop, kTotalizerStop.spaced(spacing) + text(volume) + unit);
}

void InfoPanelView::setFlowAlarmMode(bool enabled, Spacing spacing)
{
    view_.setText(ui::info_panel::flowAlarmMode, kFlowAlarmMode.spaced(spacing) + enabledWord(enabled));
}

void InfoPanelView::setFlowAlarmHigh(double percent, Spacing spacing)
{
    view_.setText(ui::info_panel::flowAlarmHigh, kFlowAlarmHigh.spaced(spacing) + text(percent));
}

void InfoPanelView::setFlowAlarmLow(double percent, Spacing spacing)
{
    view_.setText(ui::info_panel::flowAlarmLow, kFlowAlarmLow.spaced(spacing) + text(percent));
}

void InfoPanelView::setFlowAlarmDelay(int seconds, Spacing spacing)
{
    // Seconds are written with QString::number, not text(), so the delay shows as a plain integer.
    view_.setText(ui::info_panel::flowAlarmDelay,
                  kFlowAlarmDelay.spaced(spacing) + QString::number(seconds) + QStringLiteral(" Sec."));
}

void InfoPanelView::setRelay(int relay, const QString& action, Spacing spacing)
{
    // Any relay number other than 1 writes the relay2 label as "Relay #2"; for example, relay 3
    // overwrites relay 2's line.
    const bool first = relay == 1;
    // The relay number is filled in after the spacing is chosen, so every spacing variant gets the
    // same number.
    view_.setText(first ? ui::info_panel::relay1 : ui::info_panel::relay2,
                  kRelay.spaced(spacing).arg(first ? 1 : 2) + action);
}

void InfoPanelView::setTempAlarmMode(bool enabled, Spacing spacing)
{
    view_.setText(ui::info_panel::tempAlarmMode, kTempAlarmMode.spaced(spacing) + enabledWord(enabled));
}

void InfoPanelView::setTempAlarmHigh(double degrees, Spacing spacing)
{
    view_.setText(ui::info_panel::tempAlarmHigh, kTempAlarmHigh.spaced(spacing) + text(degrees));
}

void InfoPanelView::setTempAlarmLow(double degrees, Spacing spacing)
{
    view_.setText(ui::info_panel::tempAlarmLow, kTempAlarmLow.spaced(spacing) + text(degrees));
}

void InfoPanelView::setPressAlarmMode(bool enabled, Spacing spacing)
{
    view_.setText(ui::info_panel::pressAlarmMode, kPressAlarmMode.spaced(spacing) + enabledWord(enabled));
}

void InfoPanelView::setPressAlarmHigh(double psi, Spacing spacing)
{
    view_.setText(ui::info_panel::pressAlarmHigh, kPressAlarmHigh.spaced(spacing) + text(psi));
}

void InfoPanelView::setPressAlarmLow(double psi, Spacing spacing)
{
    view_.setText(ui::info_panel::pressAlarmLow, kPressAlarmLow.spaced(spacing) + text(psi));
}

} // namespace nxf
