/*
 * Builds the app tests' home: a C:\Prog folder with an optional BortaDef.ini, the program named
 * there through the module-name override, and the store imported from text. The destructor clears
 * the override; BaseImport prepends eras and user yamada.
 */
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include "compat/drives.h"
#include "platform/BokAdmin.h"

TempHome::TempHome(const std::string& importText, const char* bortaDef) : ScopedPlatformStore("deprlink-app") {
    places.MakeDir("C:\\Prog");
    if (bortaDef) places.WriteFile("C:\\Prog\\BortaDef.ini", bortaDef);
    compat::SetModuleFileNameOverride(P("C:\\Prog\\DeprLinkStd.exe"));
    if (!IsReady() || !Import(importText)) ADD_FAILURE() << "import failed at " << Error();
    bok::ResetForTests();
}

TempHome::~TempHome() { compat::SetModuleFileNameOverride(""); }

std::string BaseImport(const std::string& dataSections, int selected) {
    return U8(u8R"([era]
start = 19890108
name = 平成
[era]
start = 20190501
name = 令和
[user]
id = yamada
first = 1
selected = )") +
           std::to_string(selected) + "\n" + dataSections;
}
