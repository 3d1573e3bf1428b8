#include "CabinetCatalogue.h"

namespace
{
// Numbers follow the usual measured shapes of guitar loudspeakers: a bass hump at the resonance,
// low-mid body from the cabinet, a jagged 1.5-4.5 kHz break-up region and a cliff above it.
const CabinetDescription cabinets[cabinetCount] = {
    // Small open-back 1 x 12 combo: light bass, sweet upper mids.
    {"Concerto (1 x 12)", 105.0, 0.95, 150.0,
     {{210.0, 2.0, 1.4}, {480.0, 1.5, 2.0}, {800.0, -1.5, 1.5}},
     {{1650.0, 3.0, 3.0}, {2400.0, 4.0, 3.5}, {3100.0, -5.0, 5.0}, {3900.0, 3.5, 4.0}},
     5200.0, 420.0, 0, {0.0, 0.0, 0.0}, 1.9},
    // Open-back 1 x 12 with a deeper box thump and scooped mids.
    {"Black Deluxe (1 x 12)", 95.0, 1.0, 140.0,
     {{160.0, 3.0, 1.6}, {380.0, 1.0, 2.0}, {1100.0, -2.0, 1.2}},
     {{1900.0, 3.5, 3.0}, {2700.0, 2.5, 4.0}, {3500.0, -4.5, 5.0}, {4300.0, 3.0, 4.0}},
     5600.0, 400.0, 0, {0.0, 0.0, 0.0}, 2.0},
    // 1 x 12 with a closed back: a tight resonant bump, pushed mids, aggressive break-up.
    {"Hot-Rodded (1 x 12)", 110.0, 1.45, 0.0,
     {{240.0, 2.5, 1.5}, {650.0, 1.5, 1.8}, {1200.0, 1.0, 1.5}},
     {{2100.0, 5.0, 3.0}, {2900.0, -4.0, 5.0}, {3600.0, 4.5, 3.5}, {4400.0, -3.5, 5.0}},
     6200.0, 400.0, 0, {0.0, 0.0, 0.0}, 2.1},
    // Wide open-back 2 x 12: deep, clean, bright; the second speaker colours the distant sound.
    {"Black Twin (2 x 12)", 80.0, 1.05, 120.0,
     {{130.0, 2.0, 1.3}, {300.0, 1.5, 1.6}, {700.0, -1.5, 1.4}},
     {{1550.0, 2.5, 3.0}, {2500.0, 3.5, 3.0}, {3300.0, 3.0, 4.0}, {4100.0, -4.0, 5.0}},
     6500.0, 300.0, 1, {0.14, 0.0, 0.0}, 2.3},
    // Tall open-back 4 x 10: higher speaker resonance, a honky low-mid box sound, darker top.
    {"Tweed Bass (4 x 10)", 125.0, 1.1, 110.0,
     {{260.0, 2.0, 1.5}, {520.0, 2.0, 1.8}, {900.0, 1.0, 2.0}},
     {{1800.0, 3.0, 3.0}, {2600.0, 4.0, 3.5}, {3400.0, -5.0, 5.0}, {4500.0, 2.5, 4.0}},
     5000.0, 280.0, 3, {0.09, 0.12, 0.2}, 2.6},
};

const MicrophoneDescription microphones[microphoneCount] = {
    // Cardioid dynamic: forward mids, a strong presence peak, bass rolled off early.
    {"Dynamic 57", 12.0, 100.0, {{5500.0, 6.0, 1.4}, {1200.0, 1.5, 0.9}}, 10000.0, 0.0, 13000.0, 0.3,
     -4.0},
    // Large-diaphragm dynamic: full lows and low mids, broad presence lift.
    {"Dynamic 421", 13.0, 40.0, {{4500.0, 4.0, 0.9}, {200.0, 2.0, 0.8}}, 10000.0, 0.0, 15000.0, 0.3,
     -3.0},
    // Supercardioid dynamic: tight bass, hollow mids under a broad upper-mid lift.
    {"Dynamic 441", 11.0, 80.0, {{3200.0, 3.5, 0.8}, {800.0, -2.5, 1.0}}, 10000.0, 0.0, 16000.0, 0.2,
     -3.5},
    // Large-diaphragm condenser: even and open, forward mids.
    {"Condenser 103", 12.0, 25.0, {{8500.0, 2.5, 0.8}, {700.0, 1.5, 0.7}}, 2500.0, 1.5, 20000.0, 0.3,
     -2.5},
    // Small-capsule condenser: bright and airy, lean low mids.
    {"Condenser 414", 11.0, 30.0, {{7000.0, 4.0, 0.9}, {250.0, -2.0, 0.8}}, 3000.0, 3.0, 22000.0, 0.3,
     -2.5},
    // Figure-of-eight ribbon: dark, warm, strong proximity effect.
    {"Ribbon 121", 15.0, 25.0, {{250.0, 2.0, 0.8}, {1200.0, -1.5, 1.0}}, 3500.0, -5.0, 9000.0, 1.0,
     -3.0},
    // Darker ribbon with low-mid weight.
    {"Ribbon 353", 14.0, 35.0, {{500.0, 2.5, 1.0}, {2500.0, -2.5, 1.5}}, 2500.0, -7.0, 7000.0, 1.0,
     -3.5},
};
} // namespace

const CabinetDescription& cabinetDescription(int cabinet) { return cabinets[cabinet]; }
const MicrophoneDescription& microphoneDescription(int microphone) { return microphones[microphone]; }
