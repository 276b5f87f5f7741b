#pragma once

#include "platform-sim/PlatformSim.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>

#include <memory>
#include <string>

// The stand-in platform with its demo data on a free loopback port and a plain
// HTTP client for it, for tests of the stand-in's own routes.
class SimRoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sim.loadDemoData();
        ASSERT_TRUE(sim.start(0));
        client = std::make_unique<httplib::Client>("127.0.0.1", sim.port());
    }

    // The reply's JSON body; null when there is no reply or it is not JSON.
    static Json::Value Body(const httplib::Result &res)
    {
        Json::Value v;
        if (res)
            Json::Reader().parse(res->body, v);
        return v;
    }

    // POSTs a form ("a=1&b=2") to path.
    httplib::Result Form(const std::string &path, const std::string &form, const httplib::Headers &headers = {})
    {
        return client->Post(path.c_str(), headers, form, "application/x-www-form-urlencoded");
    }

    sim::PlatformSim sim;
    std::unique_ptr<httplib::Client> client;
};
