// Decoding and the acceptance rule, on the fixtures made by fixtures/make_fixtures.sh.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "services/mp3_stream.h"
#include "support/system.h"
#include "support/watched_files.h"

using services::Mp3Stream;
using services::PcmFormat;

namespace {

std::string Fixture(const char* name) {
  return std::string(AUTOSHUTDOWN_FIXTURES "/") + name;
}

struct Decoded {
  bool opened = false;
  Mp3Stream::Status end = Mp3Stream::Status::End;
  std::vector<PcmFormat> formats;  // of every chunk
  std::vector<std::int16_t> samples;
};

Decoded DecodeAll(const std::string& path) {
  Decoded decoded;
  auto stream = Mp3Stream::open(testing_support::SystemFiles(), path);
  if (!stream) return decoded;
  decoded.opened = true;
  PcmFormat format;
  std::vector<std::int16_t> samples;
  for (;;) {
    const Mp3Stream::Status status = stream->next(format, samples);
    if (status != Mp3Stream::Status::Pcm) {
      decoded.end = status;
      return decoded;
    }
    decoded.formats.push_back(format);
    decoded.samples.insert(decoded.samples.end(), samples.begin(), samples.end());
  }
}

}  // namespace

class Mp3StreamTest : public QObject {
  Q_OBJECT
 private slots:
  void playsEveryLayerIIAndIIIStreamInFull_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("samplesPerFrame");
    QTest::newRow("MPEG-1 Layer III 44.1 kHz stereo")
        << "mpeg1_l3_44k_stereo.mp3" << 44100 << 2 << 40 << 1152;
    QTest::newRow("MPEG-2 Layer III 22.05 kHz mono")
        << "mpeg2_l3_22k_mono.mp3" << 22050 << 1 << 41 << 576;
    QTest::newRow("MPEG-2.5 Layer III 8 kHz mono")
        << "mpeg25_l3_8k_mono.mp3" << 8000 << 1 << 16 << 576;
    QTest::newRow("MPEG-1 Layer II 48 kHz stereo")
        << "mpeg1_l2_48k_stereo.mp3" << 48000 << 2 << 42 << 1152;
  }
  void playsEveryLayerIIAndIIIStreamInFull() {
    QFETCH(QString, file);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, frames);
    QFETCH(int, samplesPerFrame);
    const Decoded decoded = DecodeAll(Fixture(file.toUtf8().constData()));
    QVERIFY(decoded.opened);
    QCOMPARE(decoded.end, Mp3Stream::Status::End);
    for (const PcmFormat& format : decoded.formats) {
      QCOMPARE(format.rate, rate);
      QCOMPARE(format.channels, channels);
    }
    QCOMPARE(decoded.samples.size(), std::size_t(frames * samplesPerFrame * channels));
    // Sound, not silence.
    QVERIFY(*std::max_element(decoded.samples.begin(), decoded.samples.end()) > 3000);
  }

  void tagsAreNotPlayed() {
    const Decoded plain = DecodeAll(Fixture("mpeg1_l3_44k_stereo.mp3"));
    for (const char* tagged : {"id3v2_small.mp3", "id3v2_large.mp3", "trailing_tag.mp3"}) {
      const Decoded decoded = DecodeAll(Fixture(tagged));
      QVERIFY2(decoded.samples == plain.samples, tagged);
      QCOMPARE(decoded.end, Mp3Stream::Status::End);
    }
  }

  // Damage in the stream is searched through however long it is, the frames at the damage are
  // lost (the one it cuts short, those whose bit reservoir lay in it), what follows plays as in
  // the undamaged file to its end, and nothing of the damage itself is heard.
  void damageIsSearchedThrough_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("framesBefore");  // ahead of the damage, which cuts the next one
    QTest::addColumn<int>("framesAfter");   // at least, as in the undamaged file
    QTest::newRow("300 bytes overwritten") << "damaged_middle.mp3" << 20 << 11;
    QTest::newRow("1 KiB of zeros") << "hole_1k_zeros.mp3" << 20 << 17;
    QTest::newRow("1 KiB of random bytes") << "hole_1k_random.mp3" << 20 << 17;
    QTest::newRow("4 KiB of zeros") << "hole_4k_zeros.mp3" << 20 << 17;
    QTest::newRow("4 KiB of random bytes") << "hole_4k_random.mp3" << 20 << 17;
    QTest::newRow("64 KiB of zeros") << "hole_64k_zeros.mp3" << 20 << 17;
    QTest::newRow("64 KiB of random bytes") << "hole_64k_random.mp3" << 20 << 17;
    // Frames of the stream's own kind in the damage take the decoder a few frames into the
    // stream before it is in step again.
    QTest::newRow("64 KiB of false frame headers") << "hole_64k_false_headers.mp3" << 20 << 11;
    QTest::newRow("128 KiB of zeros before the stream") << "junk_128k_first.mp3" << 0 << 40;
  }
  void damageIsSearchedThrough() {
    QFETCH(QString, file);
    QFETCH(int, framesBefore);
    QFETCH(int, framesAfter);
    constexpr std::size_t kFrame = 1152 * 2;  // samples of one frame of the stereo stream
    const Decoded plain = DecodeAll(Fixture("mpeg1_l3_44k_stereo.mp3"));
    const Decoded damaged = DecodeAll(Fixture(file.toUtf8().constData()));
    QCOMPARE(damaged.end, Mp3Stream::Status::End);
    for (const PcmFormat& format : damaged.formats)
      QCOMPARE(format, (PcmFormat{44100, 2}));
    QCOMPARE(damaged.samples.size() % kFrame, std::size_t{0});
    const std::size_t frames = damaged.samples.size() / kFrame;
    const std::size_t plainFrames = plain.samples.size() / kFrame;
    const auto before = static_cast<std::size_t>(framesBefore);
    QVERIFY(frames >= before);
    QVERIFY(std::equal(plain.samples.begin(), plain.samples.begin() + before * kFrame,
                       damaged.samples.begin()));
    // From the end back, the frames that sound as in the undamaged file: equal but for rounding,
    // as a decoder that met garbage can sum its filters in another order for a while.
    const auto sameSound = [&](std::size_t fromEnd) {
      const std::int16_t* heard = &damaged.samples[(frames - 1 - fromEnd) * kFrame];
      const std::int16_t* meant = &plain.samples[(plainFrames - 1 - fromEnd) * kFrame];
      return std::equal(heard, heard + kFrame, meant,
                        [](int a, int b) { return std::abs(a - b) <= 2; });
    };
    std::size_t after = 0;
    while (after < frames - before && after < plainFrames && sameSound(after))
      ++after;
    QVERIFY2(after >= static_cast<std::size_t>(framesAfter),
             qPrintable(QString("%1 of %2 frames after the damage").arg(after).arg(framesAfter)));
    // In between, no more than the frames at the damage.
    QVERIFY2(frames - before - after <= 3,
             qPrintable(QString("%1 frames at the damage").arg(frames - before - after)));
  }

  void aTruncatedFileEndsWhereItBreaksOff() {
    const Decoded plain = DecodeAll(Fixture("mpeg1_l3_44k_stereo.mp3"));
    const Decoded truncated = DecodeAll(Fixture("truncated.mp3"));
    QCOMPARE(truncated.end, Mp3Stream::Status::End);
    QVERIFY(truncated.samples.size() >= plain.samples.size() * 6 / 10);
    QVERIFY(std::equal(truncated.samples.begin(), truncated.samples.end() - 2304,
                       plain.samples.begin()));
  }

  void theChannelCountMayChange() {
    const Decoded decoded = DecodeAll(Fixture("channels_change.mp3"));
    QCOMPARE(decoded.end, Mp3Stream::Status::End);
    QCOMPARE(decoded.formats.front(), (PcmFormat{44100, 2}));
    QCOMPARE(decoded.formats.back(), (PcmFormat{44100, 1}));
    QCOMPARE(decoded.samples.size(), std::size_t{40 * 2304 + 21 * 1152});
  }

  void noiseIsNeverHeard_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("Layer I") << "layer1.mp3";
    // MPEG-2.5 frames but for the version ID, which the decoder would take for 2.5.
    QTest::newRow("reserved version") << "reserved_version.mp3";
    QTest::newRow("text") << "text.mp3";
    QTest::newRow("random bytes") << "random.mp3";
    QTest::newRow("empty") << "empty.mp3";
  }
  void noiseIsNeverHeard() {
    QFETCH(QString, file);
    const Decoded decoded = DecodeAll(Fixture(file.toUtf8().constData()));
    QVERIFY(decoded.opened);
    QCOMPARE(decoded.samples.size(), std::size_t{0});
    QCOMPARE(decoded.end, Mp3Stream::Status::NoStream);
  }

  // Asked to stop, the decoder gives up where it is: before the stream is proven, in the middle
  // of a stream, and before it searches through noise.
  void stopEndsDecodingAndSearching_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("chunksFirst");
    QTest::newRow("a stream, at its start") << "mpeg1_l3_44k_stereo.mp3" << 0;
    QTest::newRow("a stream, in its middle") << "mpeg1_l3_44k_stereo.mp3" << 5;
    QTest::newRow("Layer I") << "layer1.mp3" << 0;
    QTest::newRow("random bytes") << "random.mp3" << 0;
  }
  void stopEndsDecodingAndSearching() {
    QFETCH(QString, file);
    QFETCH(int, chunksFirst);
    auto stream =
        Mp3Stream::open(testing_support::SystemFiles(), Fixture(file.toUtf8().constData()));
    QVERIFY(stream);
    PcmFormat format;
    std::vector<std::int16_t> samples;
    for (int i = 0; i < chunksFirst; ++i)
      QCOMPARE(stream->next(format, samples), Mp3Stream::Status::Pcm);
    std::stop_source stop;
    stop.request_stop();
    QCOMPARE(stream->next(format, samples, stop.get_token()), Mp3Stream::Status::Stopped);
    QVERIFY(samples.empty());
    // Without a stop the decoder goes on from there.
    const Mp3Stream::Status expected =
        file.startsWith("mpeg") ? Mp3Stream::Status::Pcm : Mp3Stream::Status::NoStream;
    QCOMPARE(stream->next(format, samples), expected);
  }

  // A file of garbage is searched to its end, however long: stop ends the search where it is.
  void stopEndsASearchUnderWay() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string path = (folder.path() + "/zeros.mp3").toStdString();
    {
      QFile file(QString::fromStdString(path));
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(std::int64_t{1} << 40));  // sparse: a TiB of zeros, more than a day
    }
    const testing_support::WatchedFiles files(testing_support::SystemFiles());
    auto stream = Mp3Stream::open(files, path);
    QVERIFY(stream);
    std::stop_source stop;
    std::promise<Mp3Stream::Status> ended;
    std::future<Mp3Stream::Status> status = ended.get_future();
    std::thread searcher([&] {
      PcmFormat format;
      std::vector<std::int16_t> samples;
      ended.set_value(stream->next(format, samples, stop.get_token()));
    });
    // Far past the first 64 KiB, where the library would give up on its own.
    QTRY_VERIFY_WITH_TIMEOUT(files.furthest() > 4 << 20, 60000);
    stop.request_stop();
    if (status.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      qFatal("the search goes on after stop");  // the thread cannot be joined: end here
    }
    searcher.join();
    QCOMPARE(status.get(), Mp3Stream::Status::Stopped);
  }

  void unreadableFilesDoNotOpen() {
    QVERIFY(!Mp3Stream::open(testing_support::SystemFiles(), Fixture("no-such-file.mp3")));
    QVERIFY(!Mp3Stream::open(testing_support::SystemFiles(), ""));
    QVERIFY(!Mp3Stream::open(testing_support::SystemFiles(), AUTOSHUTDOWN_FIXTURES));  // a folder
    QVERIFY(
        !Mp3Stream::open(testing_support::SystemFiles(), "/dev/zero"));  // a device that never ends
  }
};

QTEST_APPLESS_MAIN(Mp3StreamTest)
#include "mp3_stream_test.moc"
