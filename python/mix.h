// python/mix.h
#pragma once
#include <pybind11/pybind11.h>

#include "core/records.h"

namespace tinta::python {

// Adds _core.mix, the mix designer (mix/design.h) for tinta.mix, to module.
// The tables are those the module rates with.
void defineMix(pybind11::module_& module, const core::ObserverTables& tables,
               const core::LevelRatio& ratios);

}  // namespace tinta::python
