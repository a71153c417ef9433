#pragma once

#include <QObject>

namespace orv::test {
class FakeService;
}

namespace orv::sample {

// The agent service of the sample catalog, under "/agent" (the address the settings reply
// gives as "aiBaseUrl", with the agent id "sample-agent"): canned answers with a thinking
// passage and references, and the sessions of each user kept in memory while it runs.
void populateAgent(orv::test::FakeService &service, QObject *owner);

} // namespace orv::sample
