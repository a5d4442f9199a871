// Shared inputs of the core tests: the shipped observer tables and the CIE
// test lights.
#pragma once
#include <string>

#include "core/records.h"

namespace tinta::core::testdata {

// The observer tables shipped in the data folder; the test fails without them.
const ObserverTables& shippedTables();

// A test light read from its .spd file in the lights folder, e.g. "CIE-D65".
Spectrum light(const std::string& name);

// 100 at every wavelength.
Spectrum equiEnergy();

}  // namespace tinta::core::testdata
