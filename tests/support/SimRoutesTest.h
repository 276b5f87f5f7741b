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

    // Signs in on the REST host as the client does and keeps the token for Auth().
    void SignInRest(const std::string &name, const std::string &password)
    {
        token = Body(Form("/rest/clogin/", "name=" + name + "&password=" + password + "&login_code=CPU_00:11"))["token"]
                    .asString();
        ASSERT_FALSE(token.empty());
    }

    // The REST host's authorisation header, as the client writes it.
    httplib::Headers Auth() const { return {{"Authorization", "Token  " + token}}; }

    // One request of the given method; a body goes out as a form.
    httplib::Result Send(const std::string &method, const std::string &path, const std::string &form,
                         const httplib::Headers &headers)
    {
        const char *type = "application/x-www-form-urlencoded";
        if (method == "GET")
            return client->Get(path, headers);
        if (method == "POST")
            return client->Post(path, headers, form, type);
        if (method == "PATCH")
            return client->Patch(path, headers, form, type);
        return client->Delete(path, headers);
    }

    sim::PlatformSim sim;
    std::unique_ptr<httplib::Client> client;
    std::string token;
};
