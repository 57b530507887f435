#include "app/desktop/font_configuration.h"

#include <system_error>

#include <fontconfig/fontconfig.h>

EarlyFontConfiguration::EarlyFontConfiguration()
{
    try {
        // Qt's font database asks fontconfig for the same configuration later and finds it read.
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread: Qt reads the configuration itself when it first needs it.
    }
}

EarlyFontConfiguration::~EarlyFontConfiguration()
{
    Wait();
}

void EarlyFontConfiguration::Wait()
{
    if (reader_.joinable()) reader_.join();
}
