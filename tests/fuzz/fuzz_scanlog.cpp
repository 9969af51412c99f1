// Any modem log: the scan ends, keeps at most 999 records, and every record is
// made of a stamp prefix of a line and a non-empty number.
#include "fuzz_support.h"
#include "history/modemlog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = scratchFile("modemlog.txt");
    if (!writeScratch(path, data, size))
        return 0;
    const ScanResult r = scanlog(path);
    check(r.records.size() <= kConnlogCapacity, "at most 999 records");
    for (const ConnRecord& c : r.records) {
        check(!c.connectStamp.isEmpty(), "a record's connect stamp is never empty");
        check(c.connectStamp.size() <= 19 && c.disconnectStamp.size() <= 19, "stamps are at most 19 characters");
        check(!c.number.isEmpty(), "a record always has a number (999999 when none was dialled)");
    }
    return 0;
}
