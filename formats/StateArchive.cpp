#include "formats/StateArchive.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/string.hpp>

#include <fstream>
#include <sstream>

bool StateArchive::Read(const char *localPath, int &first, int &second, std::string &text)
{
    try {
        std::ifstream in(localPath, std::ios::in | std::ios::binary);
        if (!in)
            return false;
        boost::archive::text_iarchive archive(in);
        archive >> first >> second >> text;
    } catch (...) {
        return false;
    }
    return true;
}

bool StateArchive::Write(int first, int second, const std::string &text, int flag, std::string &bytes)
{
    std::ostringstream out;
    try {
        boost::archive::text_oarchive archive(out);
        archive << first << second << text << flag;
    } catch (...) {
        return false;
    }
    bytes = out.str();
    return true;
}
