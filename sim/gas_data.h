#pragma once
// Gas facts the instrument carries: the presets of its ten gas tables and its internal table of
// K factors (conversion factors relative to nitrogen).

namespace nxf::sim {

constexpr int kGasTableCount = 10;
constexpr int kKFactorCount = 33;

struct GasPreset {
    const char* name;
    double fullScaleSlpm;
    double densityGramsPerLitre; // at 0 deg.C and one atmosphere
};

struct KFactor {
    const char* gas;
    double factor;
};

const GasPreset& gasPreset(int table);
const KFactor& internalKFactor(int index);

} // namespace nxf::sim
