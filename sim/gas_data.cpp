/*
 * Holds the fixed gas presets and the internal K-factor table behind index accessors. `at` throws
 * `std::out_of_range` for an index past the end, and a negative int cast to `size_t` becomes huge,
 * so it throws too.
 */
#include "sim/gas_data.h"

#include <array>

namespace nxf::sim {

namespace {

// The position is the gas table number, so `gasPreset(0)` is Nitrogen and `gasPreset(9)` is
// Nitrous Oxide.
const std::array<GasPreset, kGasTableCount> kPresets{{
    {"Nitrogen", 10.0, 1.2506},
    {"Air", 10.0, 1.2929},
    {"Argon", 15.0, 1.7837},
    {"Helium", 20.0, 0.1786},
    {"Hydrogen", 20.0, 0.0899},
    {"Oxygen", 10.0, 1.4290},
    {"Carbon Dioxide", 5.0, 1.9770},
    {"Methane", 10.0, 0.7168},
    {"Propane", 5.0, 2.0098},
    {"Nitrous Oxide", 5.0, 1.9781},
}};

// The position is the index stored in `KIndex` and shown in the "KI" replies, so index 0 is Air.
const std::array<KFactor, kKFactorCount> kKFactors{{
    {"Air", 1.0000},
    {"Argon", 1.4573},
    {"Ammonia", 0.7310},
    {"Boron Trichloride", 0.4100},
    {"Butane", 0.2600},
    {"Carbon Dioxide", 0.7382},
    {"Carbon Monoxide", 1.0000},
    {"Carbon Tetrafluoride", 0.4200},
    {"Chlorine", 0.8600},
    {"Acetylene", 0.5829},
    {"Ethane", 0.4924},
    {"Ethylene", 0.6000},
    {"Fluoroform", 0.5000},
    {"Helium", 1.4540},
    {"Hexafluoroethane", 0.2400},
    {"Hydrogen", 1.0106},
    {"Hydrogen Chloride", 1.0000},
    {"Hydrogen Sulfide", 0.8000},
    {"Krypton", 1.4540},
    {"Methane", 0.7175},
    {"Neon", 1.4600},
    {"Nitric Oxide", 0.9900},
    {"Nitrogen", 1.0000},
    {"Nitrogen Dioxide", 0.7370},
    {"Nitrogen Trifluoride", 0.4800},
    {"Nitrous Oxide", 0.7128},
    {"Oxygen", 0.9926},
    {"Propane", 0.3499},
    {"Silane", 0.6000},
    {"Sulfur Dioxide", 0.6900},
    {"Sulfur Hexafluoride", 0.2700},
    {"Xenon", 1.3200},
    {"Hydrogen Fluoride", 1.0000},
}};

} // namespace

const GasPreset& gasPreset(int table) { return kPresets.at(std::size_t(table)); }

const KFactor& internalKFactor(int index) { return kKFactors.at(std::size_t(index)); }

} // namespace nxf::sim
