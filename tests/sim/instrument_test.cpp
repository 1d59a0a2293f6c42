#include "quiet_instrument.h"
#include "sim/instrument.h"

#include "common/number_text.h"

#include <QSet>

#include <map>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using nxf::sim::Instrument;
using nxf::sim::InstrumentOptions;

namespace {

struct Exchange {
    const char* command;
    const char* reply;
};

// An instrument without noise on a clock the test moves.
class InstrumentFixture {
public:
    explicit InstrumentFixture(InstrumentOptions options = {}, const char* address = "00")
        : instrument(nxf::sim::test::quietInstrument(address, options, [this] { return nowMs; }))
    {}

    QByteArray ask(const char* command) { return instrument->handle(command).value_or("<none>"); }

    void run(const std::vector<Exchange>& script)
    {
        for (const Exchange& e : script)
            EXPECT_EQ(ask(e.command), QByteArray(e.reply)) << "command " << e.command;
    }

    qint64 nowMs = 5'000;
    std::unique_ptr<Instrument> instrument;
};

InstrumentOptions withoutOption()
{
    InstrumentOptions o;
    o.tempPressure = false;
    return o;
}

} // namespace

// Each script runs on a fresh instrument: a setting written is acknowledged with the code the
// terminal waits for and read back in the form its read-back parses.
TEST(InstrumentTest, SettingsAreAcknowledgedAndReadBack)
{
    const std::vector<std::vector<Exchange>> scripts = {
        {{"u,s", "UL/min"}, {"u,L/h", "UL/h"}, {"u,s", "UL/h"}, {"u,%", "U%"}, {"u,s", "U%"}},
        {{"u,ML/MIN", "UmL/min"}, {"U,s", "UmL/min"}},
        {{"U,UD,2.5,M,Y", "UUD,2.5,M,Y"}, {"u,s", "UUD"}, {"u,ud", "UUD,2.5,M,Y"}, {"mr,12", "2.5"}},
        {{"g,s", "GS0,Nitrogen"}, {"g,t,2", "GT2"}, {"g,s", "GS2,Argon"}, {"MR,100", "Argon"}, {"e", "15"}},
        {{"FC,S", "FC,STD"}, {"FC,A", "FC,ACTUAL"}, {"fc,s", "FC,ACTUAL"}, {"FC,T", "FC,STD"}},
        {{"K,S", "KD"}, {"k,i,5", "KI[5]Carbon Dioxide=0.7382"}, {"K,S", "KI=0.7382[5]Carbon Dioxide"}},
        {{"K,I,2", "KI[2]Ammonia=0.7310"}, {"k,d", "KD"}, {"k,i", "KI[2]Ammonia=0.7310"}},
        {{"K,U,1.25", "KU=1.25"}, {"k,s", "KU=1.25"}, {"K,D", "KD"}, {"K,S", "KD"}},
        {{"T,S", "TS:S,2.0,0"}, {"T,F,2.5", "TF2.5"}, {"t,l,100", "TL100"}, {"T,S", "TS:S,2.5,100"}},
        {{"t,e", "TE"}, {"T,S", "TS:E,2.0,0"}, {"T,D", "TD"}, {"T,S", "TS:S,2.0,0"}},
        {{"A,S", "AS:S,10,90,1"}, {"a,h,55", "AH55"}, {"A,L,12.5", "AL12.5"}, {"A,S", "AS:S,12.5,55,1"}},
        {{"A,A,", "AA0"}, {"A,S", "AS:S,10,90,0"}, {"a,a,12", "AA12"}, {"a,e", "AE"}, {"A,S", "AS:E,10,90,12"}},
        {{"TA,S", "TAS:S,10,40"}, {"TA,H,30.5", "TAH30.5"}, {"ta,e", "TAE"}, {"TA,S", "TAS:E,10,30.5"}},
        {{"PA,S", "PAS:S,10,90"}, {"pa,l,5", "PAL5"}, {"PA,E", "PAE"}, {"pa,d", "PAD"}, {"PA,S", "PAS:S,5,90"}},
        {{"r,1,s", "R1N"}, {"r,2,l", "R2L"}, {"r,2,s", "R2L"}, {"r,1,A", "R1A"}, {"r,1,s", "R1A"}, {"R,1,r", "R1R"}},
        {{"mw,106,Lab 7, Bay 2", "MW,106,Lab 7, Bay 2"}, {"mr,106", "Lab 7, Bay 2"}},
        {{"mr,1000", "0"}, {"mw,1000,1", "MW,1000,1"}, {"mr,1000", "1"}, {"mw,1000,0", "MW,1000,0"}},
        // Settings live in memory: a command shows in "mr", an "mw" in the command's read-back.
        {{"a,h,55", "AH55"},
         {"mr,20", "55"},
         {"iq,4615,6", "BackDoorEnabled: Y"},
         {"mw,5,3", "MW,5,3"},
         {"u,s", "UmL/min"},
         {"mw,43,6", "MW,43,6"},
         {"r,2,s", "R2B"}},
    };
    for (const auto& script : scripts) {
        InstrumentFixture f;
        f.run(script);
    }
}

// The commands as the terminal's features send them, letter case included, each with the exact
// reply that feature parses. Each script starts from a fresh instrument (address 00, option
// installed, flow at 50 %).
TEST(InstrumentTest, AnswersEveryCommandOfTheTerminalInTheFormItParses)
{
    const QByteArray paddedWrite = "MW,72," + QByteArray("0").leftJustified(30);
    const std::vector<std::vector<Exchange>> scripts = {
        // Device properties: switches, value boxes, relays, Set to Zero, Apply.
        {{"A,E", "AE"},
         {"A,D", "AD"},
         {"T,E", "TE"},
         {"T,D", "TD"},
         {"TA,E", "TAE"},
         {"TA,D", "TAD"},
         {"PA,E", "PAE"},
         {"PA,D", "PAD"},
         {"FC,A", "FC,ACTUAL"},
         {"FC,T", "FC,STD"}},
        {{"K,I,5", "KI[5]Carbon Dioxide=0.7382"}, {"K,U,1.5", "KU=1.5"}, {"K,D", "KD"}, {"K,I,0", "KI[0]Air=1.0000"}},
        {{"A,H,55.0", "AH55"},
         {"A,L,12.5", "AL12.5"},
         {"A,A,30", "AA30"},
         {"A,A,", "AA0"},
         {"TA,H,35.0", "TAH35"},
         {"TA,L,5.0", "TAL5"},
         {"PA,H,50.0", "PAH50"},
         {"PA,L,1.5", "PAL1.5"},
         {"T,F,2.5", "TF2.5"},
         {"T,L,0.0", "TL0"},
         {"T,L,12.3", "TL12.3"},
         {"t,z", "TZ"}},
        {{"r,1,n", "R1N"},
         {"r,1,t", "R1T"},
         {"r,2,h", "R2H"},
         {"r,2,l", "R2L"},
         {"r,1,r", "R1R"},
         {"r,1,A", "R1A"},
         {"r,2,B", "R2B"},
         {"r,1,C", "R1C"},
         {"r,2,D", "R2D"}},
        {{"U,UD,2.5,M,Y", "UUD,2.5,M,Y"}, {"U,UD,0.75,S,N", "UUD,0.75,S,N"}, {"U,UD,3,H,N", "UUD,3,H,N"}},
        // The deferred pass after the dialog: unit, gas table and its name.
        {{"u,L/min", "UL/min"}, {"u,ud,1.5,M,N", "UUD,1.5,M,N"}, {"g,t,2", "GT2"}, {"MR,100", "Argon"}},
        // Monitoring: one tick of one device, the panel buttons, the alarm scan.
        {{"f", "5.000"},
         {"TR", "22.0 C"},
         {"PR", "14.72 PSI"},
         {"t,r", "0.00"},
         {"a,r", "N"},
         {"ta,r", "N"},
         {"pa,r", "N"},
         {"t,e", "TE"},
         {"t,d", "TD"},
         {"a,e", "AE"},
         {"a,d", "AD"},
         {"ta,e", "TAE"},
         {"ta,d", "TAD"},
         {"pa,e", "PAE"},
         {"pa,d", "PAD"},
         {"t,z", "TZ"}},
        // Analog input and output calibration.
        {{"iq,4615,6", "BackDoorEnabled: Y"},
         {"read,1", "TIn=1500"},
         {"read,10", "PIn=868 counts"},
         {"MW,35,0.000400", "MW,35,0.000400"},
         {"MW,36,-0.160000", "MW,36,-0.160000"},
         {"MW,37,0.000400", "MW,37,0.000400"},
         {"MW,38,-0.200000", "MW,38,-0.200000"},
         {"write,4,d", "DisableUpdate: D"},
         {"write,1,4000", "DAC1: 4000"},
         {"write,1,0", "DAC1: 0"},
         {"write,2,4000", "DAC2: 4000"},
         {"write,3,0", "DAC3: 0"},
         {"MW,26,4000.000000", "MW,26,4000.000000"},
         {"MW,33,200.000000", "MW,33,200.000000"},
         {"MW,34,-800.000000", "MW,34,-800.000000"},
         {"write,4,n", "DisableUpdate: N"}},
        // Span setting.
        {{"iq,4615,6", "BackDoorEnabled: Y"},
         {"Read,7", "Comp=1560"},
         {"mw,113,120", "MW,113,120"},
         {"mw,114,0.0", "MW,114,0.0"},
         {"mw,115,408", "MW,115,408"},
         {"mw,116,0.1", "MW,116,0.1"},
         {"mw,133,3000", "MW,133,3000"},
         {"mw,134,1.0", "MW,134,1.0"}},
        // Linearization: set-up, live writes, the unit put back on Exit.
        {{"iq,4615,6", "BackDoorEnabled: Y"},
         {"WRITE,4,N", "DisableUpdate: N"},
         {"u,%", "U%"},
         {"mr,133", "3000"},
         {"mr,115", "408"},
         {"mr,134", "1.0"},
         {"mr,116", "0.1"},
         {"mw,133,2990", "MW,133,2990"},
         {"mw,134,0.995", "MW,134,0.995"},
         {"U,L/min", "UL/min"},
         {"U,UD,1.5,M,N", "UUD,1.5,M,N"}},
        // Manual zero.
        {{"iq,4615,6", "BackDoorEnabled: Y"},
         {"Read,4", "ZeroDAC=2047"},
         {"WRITE,0,2047", "ZeroDAC: 2047"},
         {"read,2", "Avg:1560"},
         {"write,0,2100", "ZeroDAC: 2100"},
         {"read,2", "Avg:1587"},
         {"z,w", "ZW"}},
        // Gas table editor: reads and writes without the back door.
        {{"mr,1", "NXF23000"},
         {"mr,100", "Nitrogen"},
         {"mr,101", "10"},
         {"mr,102", "70.0"},
         {"mr,103", "14.696"},
         {"mr,104", "1.2506"},
         {"mr,105", "Nitrogen"},
         {"mr,106", "NXF Flow Lab"},
         {"mr,107", "QC"},
         {"mr,108", "01/15/2025"},
         {"mr,109", "01/15/2026"},
         {"MW,1,NXF23000", "MW,1,NXF23000"},
         {"MW,101,10", "MW,101,10"},
         {"MW,105,Argon, dry", "MW,105,Argon, dry"}},
        // EEPROM export and import: values padded to 30 characters are echoed as sent.
        {{"mr,0", "00"},
         {"mr,72", "0"},
         {"mr,134", "1.0"},
         {"iq,4615,6", "BackDoorEnabled: Y"},
         {paddedWrite.constData(), paddedWrite.constData()}},
    };
    for (const auto& script : scripts) {
        InstrumentFixture f;
        f.run(script);
    }
}

TEST(InstrumentTest, RefusesInvalidCommandsWithTheirErrorCode)
{
    const std::vector<Exchange> closedDoor = {
        {"xyz", "Error#1"},         {"a,x", "Error#1"},
        {"t", "Error#1"},           {"a,h,abc", "Error#2"},
        {"a,h,100.1", "Error#2"},   {"a,a,3601", "Error#2"},
        {"t,f,110.5", "Error#2"},   {"t,l,-1", "Error#2"},
        {"g,t,10", "Error#2"},      {"g,t,1.5", "Error#2"},
        {"g,t,", "Error#2"},        {"k,i,33", "Error#2"},
        {"k,u,0", "Error#2"},       {"u,furlongs", "Error#2"},
        {"u,ud,0,M,Y", "Error#2"},  {"u,ud,1,X,Y", "Error#2"},
        {"u,ud,1,M", "Error#2"},    {"r,3,n", "Error#2"},
        {"r,1,x", "Error#2"},       {"mr,137", "Error#2"},
        {"mr", "Error#2"},          {"mr,abc", "Error#2"},
        {"iq,4615,7", "Error#2"},   {"mw,1000,2", "Error#2"},
        {"mw,26,1", "Error#4"},     {"mw,113,200", "Error#4"},
        {"read,7", "Error#4"},      {"mw,106,Lab \"7\"", "Error#2"},
        {"write,0,100", "Error#4"}, {"write,4,d", "Error#4"},
        {"mw,137,1", "Error#2"},
    };
    const std::vector<Exchange> openDoor = {
        {"iq,4615,6", "BackDoorEnabled: Y"},
        {"mw,0,0B", "Error#5"},
        {"mw,3,9", "Error#5"},
        {"mw,7,x", "Error#5"},
        {"mw,26,abc", "Error#2"},
        {"mw,113,4096", "Error#2"},
        {"mw,113,1.5", "Error#2"},
        {"mw,5,10", "Error#2"},
        {"mw,26", "Error#2"},
        {"mw,106,0123456789012345678901234567890", "Error#2"},
        {"mw,106,tab\there", "Error#2"},
        {"mw,26,1234567890.12345678901234567890", "Error#2"},
        {"write,1,4096", "Error#2"},
        {"write,1,", "Error#2"},
        {"write,5,1.5", "Error#2"},
        {"write,4,x", "Error#2"},
        {"read,3", "Error#2"},
        {"write,7,1", "Error#2"},
    };
    InstrumentFixture f;
    f.run(closedDoor);
    f.run(openDoor);
    // Nothing refused changed a setting.
    f.run({{"A,S", "AS:S,10,90,1"},
           {"T,S", "TS:S,2.0,0"},
           {"g,s", "GS0,Nitrogen"},
           {"u,s", "UL/min"},
           {"mr,26", "4000.000000"},
           {"mr,113", "120"},
           {"r,1,s", "R1N"}});
}

TEST(InstrumentTest, EmptyCommandGetsNoReply)
{
    InstrumentFixture f;
    EXPECT_FALSE(f.instrument->handle("").has_value());
    EXPECT_FALSE(f.instrument->handle("   ").has_value());
}

TEST(InstrumentTest, WithoutTheTemperaturePressureOptionItsCommandsAnswerError3)
{
    InstrumentFixture f(withoutOption());
    f.run({{"tr", "Error#3"},
           {"TR", "Error#3"},
           {"pr", "Error#3"},
           {"TA,S", "Error#3"},
           {"ta,r", "Error#3"},
           {"pa,e", "Error#3"},
           {"PA,S", "Error#3"},
           {"r,1,B", "Error#3"},
           {"FC,A", "Error#3"},
           {"f", "5.000"},
           {"r,1,h", "R1H"},
           {"FC,T", "FC,STD"}});
    // The back door's key shares the word "ta" but is no temperature command.
    f.run({{"iq,4615,6", "BackDoorEnabled: Y"},
           {"read,1", "Error#3"},
           {"read,8", "Error#3"},
           {"read,10", "Error#3"},
           {"write,2,5", "Error#3"},
           {"write,6,0.5", "Error#3"},
           {"read,7", "Comp=1560"},
           {"ta,5976,7", "BackDoorEnabled: N"},
           {"read,7", "Error#4"}});
}

TEST(InstrumentTest, BackDoorGatesMemoryWritesAndConvertersButNotReadsOrDescriptions)
{
    InstrumentFixture f;
    f.run({
        {"mr,26", "4000.000000"},
        {"mw,26,1", "Error#4"},
        {"mw,1,SN-1", "MW,1,SN-1"},
        {"mw,109,2027", "MW,109,2027"},
        {"iq,4615,6", "BackDoorEnabled: Y"},
        {"mw,26,1", "MW,26,1"},
        {"read,4", "ZeroDAC=2047"},
        {"ta,5976,7", "BackDoorEnabled: N"},
        {"mw,26,2", "Error#4"},
        {"write,4,n", "Error#4"},
        {"mr,26", "1"},
        {"mw,1000,1", "MW,1000,1"},
        {"WRITE,4,N", "DisableUpdate: N"},
        {"write,4,d", "DisableUpdate: D"},
        {"mw,1000,0", "MW,1000,0"},
        {"Read,4", "Error#4"},
        {"mr,1", "SN-1"},
    });
    InstrumentOptions open;
    open.backDoorOpen = true;
    InstrumentFixture g(open);
    g.run({{"mr,1000", "1"}, {"mw,26,1", "MW,26,1"}});
}

TEST(InstrumentTest, ConverterReadingsHaveTheirFixedForms)
{
    InstrumentFixture f;
    f.run({{"iq,4615,6", "BackDoorEnabled: Y"},
           {"read,1", "TIn=1500"},
           {"Read,2", "Avg:1560"},
           {"Read,4", "ZeroDAC=2047"},
           {"Read,7", "Comp=1560"},
           {"Read,8", "TPFS=0.4400"},
           {"Read,9", "Res=1292.4 Ohm"},
           {"read,10", "PIn=868 counts"},
           {"write,1,4000", "DAC1: 4000"},
           {"write,3,0", "DAC3: 0"},
           {"write,5,0.5", "FlowPFS: 0.5"},
           {"write,6,1", "TempPFS: 1"}});
}

TEST(InstrumentTest, FlowFollowsUnitsKFactorGasTableAndCondition)
{
    const std::vector<std::vector<Exchange>> scripts = {
        {{"f", "5.000"}, {"tr", "22.0 C"}, {"pr", "14.72 PSI"}, {"e", "10"}},
        {{"u,L/h", "UL/h"}, {"f", "300.000"}},
        {{"u,mL/min", "UmL/min"}, {"F", "5000.000"}},
        {{"u,mL/h", "UmL/h"}, {"f", "300000.000"}},
        {{"u,%", "U%"}, {"f", "50.000"}},
        {{"u,LBPM", "ULBPM"}, {"f", "0.110"}},
        {{"u,ud,2,S,N", "UUD,2,S,N"}, {"f", "0.167"}},
        {{"u,ud,1,H,Y", "UUD,1,H,Y"}, {"f", "375.180"}},
        {{"k,u,2", "KU=2"}, {"f", "10.000"}},
        {{"g,t,2", "GT2"}, {"f", "7.500"}},
        {{"FC,A", "FC,ACTUAL"}, {"f", "5.007"}},
    };
    for (const auto& script : scripts) {
        InstrumentFixture f;
        f.run(script);
    }
}

TEST(InstrumentTest, CalibrationWritesShowInTheNextReading)
{
    InstrumentFixture f;
    f.run({{"iq,4615,6", "BackDoorEnabled: Y"},
           // Point 5 of the gas table moved from 1560 to 1500 counts: 1560 now lies past it.
           {"mw,123,1500", "MW,123,1500"},
           {"f", "5.172"},
           // A new temperature offset coefficient.
           {"mw,36,-0.200000", "MW,36,-0.200000"},
           {"tr", "20.0 C"},
           // The tables are per gas: table 1 still has its own point 5.
           {"g,t,1", "GT1"},
           {"mr,123", "1560"},
           {"g,t,0", "GT0"},
           {"mr,123", "1500"}});
}

TEST(InstrumentTest, AutoZeroReportsProgressThenDone)
{
    InstrumentFixture f;
    f.run({{"z,s", "ZD"},
           {"iq,4615,6", "BackDoorEnabled: Y"},
           {"write,0,2107", "ZeroDAC: 2107"},
           {"f", "5.104"},
           {"z,v", "ZV,2107"},
           {"z,n", "ZN"},
           {"z,s", "ZIP 25%"},
           {"z,s", "ZIP 50%"},
           {"f", "5.104"},
           {"z,s", "ZIP 75%"},
           {"z,s", "ZD"},
           {"z,s", "ZD"},
           {"z,v", "ZV,2047"},
           {"f", "5.000"},
           {"mr,25", "2047"},
           {"write,0,2000", "ZeroDAC: 2000"},
           {"z,w", "ZW"},
           {"mr,25", "2000"}});

    InstrumentOptions failing;
    failing.zeroFails = true;
    InstrumentFixture g(failing);
    g.run({{"z,n", "ZN"},
           {"z,s", "ZIP 25%"},
           {"z,s", "ZIP 50%"},
           {"z,s", "ZIP 75%"},
           {"z,s", "Error#6"},
           {"z,s", "Error#6"},
           {"z,v", "ZV,2047"}});
}

TEST(InstrumentTest, TotalizerCountsWhileEnabledAboveStartFlowUpToStopVolume)
{
    InstrumentFixture f;
    f.run({{"t,r", "0.00"}});
    f.nowMs += 60'000;
    f.run({{"t,r", "0.00"}, {"t,e", "TE"}});
    f.nowMs += 60'000; // 5 SLPM for a minute
    f.run({{"t,r", "5.00"},
           {"u,mL/min", "UmL/min"},
           {"t,r", "5000.00"},
           {"u,%", "U%"},
           {"t,r", "3000.00"},
           {"u,L/min", "UL/min"},
           {"t,d", "TD"}});
    f.nowMs += 60'000;
    f.run({{"t,r", "5.00"}, {"t,z", "TZ"}, {"t,r", "0.00"}, {"t,l,3", "TL3"}, {"t,e", "TE"}});
    f.nowMs += 60'000;
    f.run({{"t,r", "3.00"}, {"t,z", "TZ"}, {"t,l,0", "TL0"}, {"t,f,60", "TF60"}});
    f.nowMs += 60'000; // 50 % of full scale is below the start flow
    f.run({{"t,r", "0.00"}, {"t,f,50", "TF50"}});
    f.nowMs += 30'000;
    f.run({{"t,r", "2.50"}});
}

TEST(InstrumentTest, MaintenanceTimerRunsOnTheClockAndResets)
{
    InstrumentFixture f;
    f.run({{"c,r", "CR:1234.5"}});
    f.nowMs += 3'600'000;
    f.run({{"c,r", "CR:1235.5"}, {"c,c", "CC"}, {"c,r", "CR:0.0"}});
    f.nowMs += 1'800'000;
    f.run({{"c,r", "CR:0.5"}});
}

TEST(InstrumentTest, AlarmsCompareReadingsWithLimits)
{
    InstrumentFixture f;
    f.run({{"a,h,40", "AH40"}, {"a,r", "N"}, {"a,a,3", "AA3"}, {"a,e", "AE"}, {"a,r", "N"}});
    f.nowMs += 3'000; // the action delay has passed
    f.run({{"a,r", "H"}, {"a,h,90", "AH90"}, {"a,l,60", "AL60"}, {"a,r", "N"}});
    f.nowMs += 3'000;
    f.run({{"a,r", "L"},
           {"a,d", "AD"},
           {"a,r", "N"},
           {"ta,h,20", "TAH20"},
           {"ta,r", "N"},
           {"ta,e", "TAE"},
           {"ta,r", "H"},
           {"ta,h,40", "TAH40"},
           {"ta,r", "N"},
           {"pa,l,20", "PAL20"},
           {"pa,e", "PAE"},
           {"pa,r", "L"}});
}

TEST(InstrumentTest, ReadingsWithNoiseStayNearTheValueAndRepeatWithTheSeed)
{
    InstrumentOptions options;
    options.seed = 42;
    Instrument a(options, [] { return 0; });
    Instrument b(options, [] { return 0; });
    options.seed = 43;
    Instrument c(options, [] { return 0; });
    bool differs = false;
    QSet<QByteArray> flows;
    for (int i = 0; i < 20; ++i) {
        for (const char* command : {"f", "tr", "pr"}) {
            const QByteArray ra = a.handle(command).value();
            EXPECT_EQ(ra, b.handle(command).value());
            differs = differs || ra != c.handle(command).value();
        }
        const QByteArray flow = a.handle("f").value();
        b.handle("f");
        flows.insert(flow);
        EXPECT_NEAR(nxf::value(QString::fromLatin1(flow)), 5.0, 0.01);
        EXPECT_NEAR(nxf::value(QString::fromLatin1(a.handle("tr").value())), 22.0, 0.11);
        EXPECT_NEAR(nxf::value(QString::fromLatin1(a.handle("pr").value())), 14.72, 0.09);
        b.handle("tr");
        b.handle("pr");
    }
    EXPECT_GT(flows.size(), 1);
    EXPECT_TRUE(differs);
}

namespace {

// The locations an EEPROM table holds, in the order the table lists them.
std::vector<int> tableLocations()
{
    std::vector<int> locations;
    for (int l = 0; l <= 72; ++l)
        locations.push_back(l);
    for (int l = 100; l <= 134; ++l)
        locations.push_back(l);
    return locations;
}

// What an export reads: every location's reply, each at most 30 characters and free of the double
// quotes that would break the table file's quoted fields.
std::map<int, QByteArray> exportTable(InstrumentFixture& from)
{
    std::map<int, QByteArray> table;
    for (int l : tableLocations()) {
        const QByteArray value = from.ask(QByteArray("mr," + QByteArray::number(l)).constData());
        EXPECT_LE(value.size(), 30) << "location " << l;
        EXPECT_FALSE(value.contains('"')) << "location " << l;
        EXPECT_FALSE(value.startsWith("Error#")) << "location " << l;
        table[l] = value;
    }
    return table;
}

// An import as the terminal makes it: values blank-padded to 30 characters, locations 0, 3 and 7
// left out, every write acknowledged with "MW".
void importTable(InstrumentFixture& into, const std::map<int, QByteArray>& table)
{
    for (const auto& [l, value] : table) {
        if (l == 0 || l == 3 || l == 7)
            continue;
        const QByteArray write = "MW," + QByteArray::number(l) + "," + value.leftJustified(30);
        EXPECT_EQ(into.ask(write.constData()), write) << "location " << l;
    }
}

} // namespace

// A table exported from an instrument whose settings were changed (its third gas table selected
// and edited) imports back unchanged into it, and into another instrument as an exact copy apart
// from the address.
TEST(InstrumentTest, ExportedTableImportsBackUnchangedAndIntoAnotherInstrument)
{
    InstrumentFixture source;
    source.run({{"iq,4615,6", "BackDoorEnabled: Y"},
                {"mw,1,NXF-77", "MW,1,NXF-77"},
                {"a,h,55", "AH55"},
                {"u,CFH", "UCFH"},
                {"t,e", "TE"},
                {"g,t,2", "GT2"},
                {"mw,119,990", "MW,119,990"},
                {"mw,105,Argon, dry", "MW,105,Argon, dry"},
                {"U,UD,2.5,M,Y", "UUD,2.5,M,Y"},
                {"mw,36,-0.150000", "MW,36,-0.150000"}});
    const std::map<int, QByteArray> before = exportTable(source);
    const QByteArray flowBefore = source.ask("f");
    importTable(source, before);
    EXPECT_EQ(exportTable(source), before);
    EXPECT_EQ(source.ask("f"), flowBefore);

    InstrumentFixture target({}, "0B");
    target.run({{"iq,4615,6", "BackDoorEnabled: Y"}});
    importTable(target, before);
    std::map<int, QByteArray> copy = exportTable(target);
    EXPECT_EQ(copy[0], QByteArray("0B"));
    copy[0] = before.at(0);
    EXPECT_EQ(copy, before);
    target.run({{"A,S", "AS:S,10,55,1"},
                {"u,s", "UUD"},
                {"g,s", "GS2,Argon"},
                {"mr,105", "Argon, dry"},
                {"T,S", "TS:E,2.0,0"},
                {"f", flowBefore.constData()}});
}

// The back door guards the import: with it closed the first write of a setting is refused.
TEST(InstrumentTest, ImportNeedsTheBackDoorPastTheDescriptiveTexts)
{
    InstrumentFixture f;
    const QByteArray serial = "MW,1," + QByteArray("NXF23000").leftJustified(30);
    f.run({{serial.constData(), serial.constData()}, {"MW,2,0", "Error#4"}});
}

// With noise on, the process wanders slowly: over ten minutes the flow moves well past its noise
// but stays near the set value, and alarm limits set close around the readings are crossed both
// ways and cleared again. Two instruments with the same seed read the same at the same times.
TEST(InstrumentTest, ReadingsDriftSoAlarmsTripAndClear)
{
    qint64 nowMs = 0;
    InstrumentOptions options;
    options.seed = 5;
    Instrument a(options, [&nowMs] { return nowMs; });
    Instrument twin(options, [&nowMs] { return nowMs; });
    const auto ask = [](Instrument& i, const char* c) { return i.handle(c).value(); };
    for (const char* c : {"a,h,50.5", "a,l,49.5", "a,a,0", "a,e", "ta,h,22.3", "ta,l,21.7", "ta,e", "pa,h,14.8",
                          "pa,l,14.64", "pa,e"}) {
        ASSERT_FALSE(ask(a, c).startsWith("Error"));
        twin.handle(c);
    }
    double lowest = 1e9;
    double highest = -1e9;
    QSet<QByteArray> flowStates, tempStates, pressStates;
    for (nowMs = 0; nowMs <= 600'000; nowMs += 5'000) {
        const QByteArray flow = ask(a, "f");
        EXPECT_EQ(flow, ask(twin, "f"));
        const double v = nxf::value(QString::fromLatin1(flow));
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        flowStates.insert(ask(a, "a,r"));
        tempStates.insert(ask(a, "ta,r"));
        pressStates.insert(ask(a, "pa,r"));
    }
    EXPECT_GT(highest - lowest, 0.1);
    EXPECT_GT(lowest, 4.8);
    EXPECT_LT(highest, 5.2);
    const QSet<QByteArray> all{"N", "H", "L"};
    EXPECT_EQ(flowStates, all);
    EXPECT_EQ(tempStates, all);
    EXPECT_EQ(pressStates, all);
}

// The calibration tools against live readings: a rebuilt gas table, a moved table point, a zero
// DAC and new input coefficients each show in the next reading; bench changes (flow, temperature)
// reach the converters the tools read.
TEST(InstrumentTest, CalibrationToolsWorkAgainstLiveReadings)
{
    InstrumentFixture f;
    f.run({{"iq,4615,6", "BackDoorEnabled: Y"}, {"u,%", "U%"}});
    nxf::sim::ProcessConditions bench = f.instrument->process();
    bench.flowPercent = 100.0;
    f.instrument->setProcess(bench);
    // Span setting at full flow: Comp=3000 gives the table 120, 408, ... 3000.
    f.run({{"Read,7", "Comp=3000"},
           {"f", "100.000"},
           {"mw,133,2900", "MW,133,2900"},
           {"f", "105.319"},
           {"mw,133,3000", "MW,133,3000"},
           {"mw,134,0.9", "MW,134,0.9"},
           {"f", "90.000"}});
    bench.flowPercent = 0.0;
    f.instrument->setProcess(bench);
    // Manual zero at no flow: the zero DAC moves the sensor counts half a count per count.
    f.run({{"read,2", "Avg:120"},
           {"WRITE,0,1967", "ZeroDAC: 1967"},
           {"read,2", "Avg:80"},
           {"f", "-1.389"},
           {"z,w", "ZW"},
           {"mr,25", "1967"},
           {"Read,4", "ZeroDAC=1967"}});
    // Temperature input at 50 and 0 deg.C, then coefficients that make 2900 counts read 50 deg.C
    // over a range of 100.
    bench.temperatureC = 50.0;
    f.instrument->setProcess(bench);
    f.run({{"read,1", "TIn=2900"}});
    bench.temperatureC = 0.0;
    f.instrument->setProcess(bench);
    f.run({{"read,1", "TIn=400"},
           {"mw,47,100", "MW,47,100"},
           {"tr", "0.0 C"},
           {"MW,35,0.000200", "MW,35,0.000200"},
           {"MW,36,-0.080000", "MW,36,-0.080000"},
           {"tr", "0.0 C"}});
    bench.temperatureC = 50.0;
    f.instrument->setProcess(bench);
    f.run(
        {{"tr", "50.0 C"}, {"read,10", "PIn=868 counts"}, {"MW,38,-0.100000", "MW,38,-0.100000"}, {"pr", "24.72 PSI"}});
}
