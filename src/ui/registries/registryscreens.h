#pragma once

namespace qv::ui {

class ScreenRegistry;

// The registries: price tables, plans, veterinarians, companies, species and
// breeds, collection posts, the catalog's sections, materials, priorities
// and abbreviations, and the quick registrations of a veterinarian
// and a plan that patient registration opens ("TFrmMedico2", "TFrmConv2").
void registerRegistryScreens(ScreenRegistry &registry);

} // namespace qv::ui
