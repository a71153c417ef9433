#pragma once

namespace orv::test {
class FakeService;
}

namespace orv::sample {

// Fills the service with sample content whose addresses point at the service itself:
// message catalogs ("32k", "128k", "32ke"), hymns in two albums, WAV tones, LRC transcripts,
// the settings object, and small Bible, message text and cross-reference databases.
void populate(orv::test::FakeService &service);

} // namespace orv::sample
