#pragma once

namespace qv::ui {

class ScreenRegistry;

// The collection schedule (TFrmAgendaVisual), opened by the menu entries
// "Agendamentos" and "Agenda para coleta" for every user.
void registerScheduleScreens(ScreenRegistry &registry);

} // namespace qv::ui
