#pragma once

namespace orv::test {
class FakeService;
}

namespace orv::sample {

// Fills the service with sample content whose addresses point at the service itself:
// message catalogs ("32k", "128k", "32ke") of sermons from 1958 to 1963, hymns in two albums
// with score pages, WAV tones, LRC transcripts, the settings object, and Bible, message text and
// cross-reference databases made by the test fixtures' builders, whose cross references join
// verses both Bibles hold to paragraphs both message databases hold. The first sermon of each
// language is long enough to scroll.
void populate(orv::test::FakeService &service);

} // namespace orv::sample
