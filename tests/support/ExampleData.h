// The company data the window tests show: a business name holding an "&"
// (the name's own, no access key), one accounting year, manufacturing
// cost on, and the business kind the test asks for.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/records.h"

namespace testsupport {

inline StDATAINFO ExampleData(uint8_t businessKind) {
    StDATAINFO data;
    std::memset(&data, 0, sizeof data);
    std::snprintf(data.szJigyoName, sizeof data.szJigyoName, "%s", "山田&商店");
    data.nKikanFrom = 20240101;
    data.nKikanTo = 20241231;
    data.nGenkaFlag = 1;
    data.nJigyoKubun = businessKind;
    return data;
}

}  // namespace testsupport
