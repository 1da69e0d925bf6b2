// The macro manager's element names as its parts compare them, taken from
// the skin's names header; shared by the view, the library actions and the
// recording so that each spells a name once.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <array>

#include "model/slot_record.h"
#include "skin/element_name_list.h"
#include "skin/names/dialog_names.h"
#include "skin/names/macro_manager_names.h"

namespace vermio::manager_elements {

namespace manager_names = ::vermio::names::macro_manager;

inline const QString kNewMacro = QLatin1String(manager_names::kNew);
inline const QString kDeleteMacro = QLatin1String(manager_names::kDelete);
inline const QString kDelayOn = QLatin1String(manager_names::kDelayOn);
inline const QString kDelayOff = QLatin1String(manager_names::kDelayOff);
inline const QString kDelayFixed = QLatin1String(manager_names::kDelayFixed);
inline const QString kDelaySwitch = QLatin1String(manager_names::kDelaySwitch);
inline const QString kStartRecord = QLatin1String(manager_names::kStartRecord);
inline const QString kMacro = QLatin1String(manager_names::kMacro);
inline const QString kMacroSelect = QLatin1String(manager_names::kMacroSelect);
inline const QString kEditMacroName = QLatin1String(manager_names::kEditMacroName);
inline const QString kEditTimes = QLatin1String(manager_names::kEditTimes);
inline const QString kImport = QLatin1String(manager_names::kImport);
inline const QString kExport = QLatin1String(manager_names::kExport);
inline const QStringList kDelayModes = {kDelayOn, kDelayOff, kDelayFixed};
// Loop-mode elements and their lamps, in the order of kLoopModeOrder.
inline const QStringList kLoopModes = ElementNameList(manager_names::kLoopModes);
inline const QStringList kLoopLamps = ElementNameList(manager_names::kRepeatLamps);
inline constexpr std::array<LoopMode, 3> kLoopModeOrder = {
    LoopMode::LoopTimes, LoopMode::UntilPress, LoopMode::UntilRelease};
// The confirming elements; a skin has one of them, or none.
inline const QStringList kConfirmNames = {QLatin1String(::vermio::names::dialog::kOkUpper),
                                          QLatin1String(::vermio::names::dialog::kOk),
                                          QLatin1String(::vermio::names::dialog::kOkTitle)};

}  // namespace vermio::manager_elements
