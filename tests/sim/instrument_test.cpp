#include "quiet_instrument.h"
#include "sim/instrument.h"

#include "common/number_text.h"

#include <QSet>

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
    {
    }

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
        {{"a,h,55", "AH55"}, {"mr,20", "55"}, {"iq,4615,6", "BackDoorEnabled: Y"}, {"mw,5,3", "MW,5,3"},
         {"u,s", "UmL/min"}, {"mw,43,6", "MW,43,6"}, {"r,2,s", "R2B"}},
    };
    for (const auto& script : scripts) {
        InstrumentFixture f;
        f.run(script);
    }
}

TEST(InstrumentTest, RefusesInvalidCommandsWithTheirErrorCode)
{
    const std::vector<Exchange> closedDoor = {
        {"xyz", "Error#1"},       {"a,x", "Error#1"},       {"t", "Error#1"},
        {"a,h,abc", "Error#2"},   {"a,h,100.1", "Error#2"}, {"a,a,3601", "Error#2"},
        {"t,f,110.5", "Error#2"}, {"t,l,-1", "Error#2"},    {"g,t,10", "Error#2"},
        {"g,t,1.5", "Error#2"},   {"g,t,", "Error#2"},      {"k,i,33", "Error#2"},
        {"k,u,0", "Error#2"},     {"u,furlongs", "Error#2"}, {"u,ud,0,M,Y", "Error#2"},
        {"u,ud,1,X,Y", "Error#2"}, {"u,ud,1,M", "Error#2"},  {"r,3,n", "Error#2"},
        {"r,1,x", "Error#2"},     {"mr,137", "Error#2"},    {"mr", "Error#2"},
        {"mr,abc", "Error#2"},    {"iq,4615,7", "Error#2"}, {"mw,1000,2", "Error#2"},
        {"mw,26,1", "Error#4"},   {"mw,113,200", "Error#4"}, {"read,7", "Error#4"},
        {"write,0,100", "Error#4"}, {"write,4,d", "Error#4"}, {"mw,137,1", "Error#2"},
    };
    const std::vector<Exchange> openDoor = {
        {"iq,4615,6", "BackDoorEnabled: Y"},
        {"mw,0,0B", "Error#5"},   {"mw,3,9", "Error#5"},    {"mw,7,x", "Error#5"},
        {"mw,26,abc", "Error#2"}, {"mw,113,4096", "Error#2"}, {"mw,113,1.5", "Error#2"},
        {"mw,5,10", "Error#2"},   {"mw,26", "Error#2"},     {"mw,106,0123456789012345678901234567890", "Error#2"},
        {"mw,106,tab\there", "Error#2"}, {"write,1,4096", "Error#2"}, {"write,1,", "Error#2"},
        {"write,5,1.5", "Error#2"}, {"write,4,x", "Error#2"}, {"read,3", "Error#2"}, {"write,7,1", "Error#2"},
    };
    InstrumentFixture f;
    f.run(closedDoor);
    f.run(openDoor);
    // Nothing refused changed a setting.
    f.run({{"A,S", "AS:S,10,90,1"}, {"T,S", "TS:S,2.0,0"}, {"g,s", "GS0,Nitrogen"}, {"u,s", "UL/min"},
           {"mr,26", "4000.000000"}, {"mr,113", "120"}, {"r,1,s", "R1N"}});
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
    f.run({{"tr", "Error#3"}, {"TR", "Error#3"}, {"pr", "Error#3"}, {"TA,S", "Error#3"}, {"ta,r", "Error#3"},
           {"pa,e", "Error#3"}, {"PA,S", "Error#3"}, {"r,1,B", "Error#3"}, {"FC,A", "Error#3"},
           {"f", "5.000"}, {"r,1,h", "R1H"}, {"FC,T", "FC,STD"}});
    // The back door's key shares the word "ta" but is no temperature command.
    f.run({{"iq,4615,6", "BackDoorEnabled: Y"}, {"read,1", "Error#3"}, {"read,8", "Error#3"},
           {"read,10", "Error#3"}, {"write,2,5", "Error#3"}, {"write,6,0.5", "Error#3"},
           {"read,7", "Comp=1560"}, {"ta,5976,7", "BackDoorEnabled: N"}, {"read,7", "Error#4"}});
}

TEST(InstrumentTest, BackDoorGatesMemoryWritesAndConvertersButNotReadsOrDescriptions)
{
    InstrumentFixture f;
    f.run({
        {"mr,26", "4000.000000"}, {"mw,26,1", "Error#4"}, {"mw,1,SN-1", "MW,1,SN-1"}, {"mw,109,2027", "MW,109,2027"},
        {"iq,4615,6", "BackDoorEnabled: Y"}, {"mw,26,1", "MW,26,1"}, {"read,4", "ZeroDAC=2047"},
        {"ta,5976,7", "BackDoorEnabled: N"}, {"mw,26,2", "Error#4"}, {"write,4,n", "Error#4"}, {"mr,26", "1"},
        {"mw,1000,1", "MW,1000,1"}, {"WRITE,4,N", "DisableUpdate: N"}, {"write,4,d", "DisableUpdate: D"},
        {"mw,1000,0", "MW,1000,0"}, {"Read,4", "Error#4"}, {"mr,1", "SN-1"},
    });
    InstrumentOptions open;
    open.backDoorOpen = true;
    InstrumentFixture g(open);
    g.run({{"mr,1000", "1"}, {"mw,26,1", "MW,26,1"}});
}

TEST(InstrumentTest, ConverterReadingsHaveTheirFixedForms)
{
    InstrumentFixture f;
    f.run({{"iq,4615,6", "BackDoorEnabled: Y"}, {"read,1", "TIn=1500"}, {"Read,2", "Avg:1560"},
           {"Read,4", "ZeroDAC=2047"}, {"Read,7", "Comp=1560"}, {"Read,8", "TPFS=0.4400"},
           {"Read,9", "Res=1292.4 Ohm"}, {"read,10", "PIn=868 counts"}, {"write,1,4000", "DAC1: 4000"},
           {"write,3,0", "DAC3: 0"}, {"write,5,0.5", "FlowPFS: 0.5"}, {"write,6,1", "TempPFS: 1"}});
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
           {"mw,123,1500", "MW,123,1500"}, {"f", "5.172"},
           // A new temperature offset coefficient.
           {"mw,36,-0.200000", "MW,36,-0.200000"}, {"tr", "20.0 C"},
           // The tables are per gas: table 1 still has its own point 5.
           {"g,t,1", "GT1"}, {"mr,123", "1560"}, {"g,t,0", "GT0"}, {"mr,123", "1500"}});
}

TEST(InstrumentTest, AutoZeroReportsProgressThenDone)
{
    InstrumentFixture f;
    f.run({{"z,s", "ZD"}, {"iq,4615,6", "BackDoorEnabled: Y"}, {"write,0,2107", "ZeroDAC: 2107"},
           {"f", "5.104"}, {"z,v", "ZV,2107"},
           {"z,n", "ZN"}, {"z,s", "ZIP 25%"}, {"z,s", "ZIP 50%"}, {"f", "5.104"}, {"z,s", "ZIP 75%"},
           {"z,s", "ZD"}, {"z,s", "ZD"}, {"z,v", "ZV,2047"}, {"f", "5.000"},
           {"mr,25", "2047"}, {"write,0,2000", "ZeroDAC: 2000"}, {"z,w", "ZW"}, {"mr,25", "2000"}});

    InstrumentOptions failing;
    failing.zeroFails = true;
    InstrumentFixture g(failing);
    g.run({{"z,n", "ZN"}, {"z,s", "ZIP 25%"}, {"z,s", "ZIP 50%"}, {"z,s", "ZIP 75%"}, {"z,s", "Error#6"},
           {"z,s", "Error#6"}, {"z,v", "ZV,2047"}});
}

TEST(InstrumentTest, TotalizerCountsWhileEnabledAboveStartFlowUpToStopVolume)
{
    InstrumentFixture f;
    f.run({{"t,r", "0.00"}});
    f.nowMs += 60'000;
    f.run({{"t,r", "0.00"}, {"t,e", "TE"}});
    f.nowMs += 60'000;   // 5 SLPM for a minute
    f.run({{"t,r", "5.00"}, {"u,mL/min", "UmL/min"}, {"t,r", "5000.00"}, {"u,%", "U%"}, {"t,r", "3000.00"},
           {"u,L/min", "UL/min"}, {"t,d", "TD"}});
    f.nowMs += 60'000;
    f.run({{"t,r", "5.00"}, {"t,z", "TZ"}, {"t,r", "0.00"}, {"t,l,3", "TL3"}, {"t,e", "TE"}});
    f.nowMs += 60'000;
    f.run({{"t,r", "3.00"}, {"t,z", "TZ"}, {"t,l,0", "TL0"}, {"t,f,60", "TF60"}});
    f.nowMs += 60'000;   // 50 % of full scale is below the start flow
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
    f.nowMs += 3'000;   // the action delay has passed
    f.run({{"a,r", "H"}, {"a,h,90", "AH90"}, {"a,l,60", "AL60"}, {"a,r", "N"}});
    f.nowMs += 3'000;
    f.run({{"a,r", "L"}, {"a,d", "AD"}, {"a,r", "N"},
           {"ta,h,20", "TAH20"}, {"ta,r", "N"}, {"ta,e", "TAE"}, {"ta,r", "H"}, {"ta,h,40", "TAH40"},
           {"ta,r", "N"}, {"pa,l,20", "PAL20"}, {"pa,e", "PAE"}, {"pa,r", "L"}});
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

// An EEPROM table read from one instrument and written to another the way the terminal imports
// it (values padded with blanks, locations 0, 3 and 7 left out) makes the second read the same.
TEST(InstrumentTest, ExportedTableImportsIntoAnotherInstrument)
{
    InstrumentFixture source;
    source.run({{"iq,4615,6", "BackDoorEnabled: Y"}, {"mw,1,NXF-77", "MW,1,NXF-77"}, {"a,h,55", "AH55"},
                {"u,CFH", "UCFH"}, {"mw,119,990", "MW,119,990"}, {"mw,105,Argon, dry", "MW,105,Argon, dry"}});
    std::vector<int> locations;
    for (int l = 0; l <= 72; ++l)
        locations.push_back(l);
    for (int l = 100; l <= 134; ++l)
        locations.push_back(l);

    InstrumentFixture target({}, "0B");
    target.run({{"iq,4615,6", "BackDoorEnabled: Y"}});
    for (int l : locations) {
        if (l == 0 || l == 3 || l == 7)
            continue;
        const QByteArray value = source.ask(QByteArray("mr," + QByteArray::number(l)).constData()).leftJustified(30);
        const QByteArray write = "MW," + QByteArray::number(l) + "," + value;
        EXPECT_TRUE(target.instrument->handle(write).value_or("").startsWith("MW")) << write.constData();
    }
    for (int l : locations) {
        const QByteArray read = "mr," + QByteArray::number(l);
        if (l != 0) {
            EXPECT_EQ(target.ask(read.constData()), source.ask(read.constData())) << "location " << l;
        }
    }
    target.run({{"mr,0", "0B"}, {"A,S", "AS:S,10,55,1"}, {"u,s", "UCFH"}, {"mr,105", "Argon, dry"}});
}
