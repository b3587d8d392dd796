// Inputs whose timing changes inside the file: a timestamp jump, a gap, damaged
// timestamps, and a sound whose sample rate changes half-way.
#include "driver_support.h"
#include "testmedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

extern "C" {
#include <libavutil/opt.h>
}

using drivertest::ReadFile;
using drivertest::RunDriver;

namespace {

// Encodes `frames` frames from `make` and writes them to `oc`, adding `shift`
// (in the stream's time base) to every timestamp.
struct Writer {
    AVFormatContext* oc = nullptr;
    AVStream* st = nullptr;
    AVCodecContext* enc = nullptr;
    AVPacket* pkt = av_packet_alloc();
    int64_t shift = 0;

    bool Drain() {
        for (;;) {
            int ret = avcodec_receive_packet(enc, pkt);
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
            if (ret < 0) return false;
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += shift;
            if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += shift;
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(oc, pkt) < 0) return false;
        }
    }
    bool Send(AVFrame* f) { return avcodec_send_frame(enc, f) >= 0 && Drain(); }
    ~Writer() {
        av_packet_free(&pkt);
        avcodec_free_context(&enc);
        if (oc) {
            avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
    }
};

// An MPEG transport stream of two 1-s halves whose second half is stamped `jump` s later.
bool WriteJumpingStream(const std::string& path, int jump = 20) {
    Writer w;
    if (avformat_alloc_output_context2(&w.oc, nullptr, "mpegts", path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    w.st = avformat_new_stream(w.oc, nullptr);
    w.enc = avcodec_alloc_context3(codec);
    w.enc->width = 160;
    w.enc->height = 120;
    w.enc->pix_fmt = AV_PIX_FMT_YUV420P;
    w.enc->time_base = AVRational{1, 25};
    w.enc->framerate = AVRational{25, 1};
    w.enc->gop_size = 5;
    w.enc->max_b_frames = 0;
    if (avcodec_open2(w.enc, codec, nullptr) < 0) return false;
    avcodec_parameters_from_context(w.st->codecpar, w.enc);
    w.st->time_base = w.enc->time_base;
    if (avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(w.oc, nullptr) < 0)
        return false;
    AVFrame* f = av_frame_alloc();
    f->width = 160;
    f->height = 120;
    f->format = AV_PIX_FMT_YUV420P;
    av_frame_get_buffer(f, 0);
    bool ok = true;
    for (int i = 0; i < 50 && ok; ++i) {
        av_frame_make_writable(f);
        for (int p = 0; p < 3; ++p) {
            const int h = p ? 60 : 120;
            for (int y = 0; y < h; ++y) memset(f->data[p] + y * f->linesize[p], (i * 5 + y + p * 60) & 0xFF, p ? 80 : 160);
        }
        f->pts = i;
        // Without B-frames every packet leaves at once: from here on they are
        // stamped 20 s later.
        if (i == 25) w.shift = av_rescale_q(jump * 25, w.enc->time_base, w.st->time_base);
        ok = ok && w.Send(f);
    }
    av_frame_free(&f);
    ok = ok && w.Send(nullptr) && av_write_trailer(w.oc) >= 0;
    return ok;
}

// An MP3 sound written at `rate` for `seconds`.
bool WriteMp3(const std::string& path, int rate, double seconds) {
    Writer w;
    if (avformat_alloc_output_context2(&w.oc, nullptr, "mp3", path.c_str()) < 0) return false;
    av_opt_set_int(w.oc, "id3v2_version", 0, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(w.oc, "write_xing", 0, AV_OPT_SEARCH_CHILDREN);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!codec) return false;
    w.st = avformat_new_stream(w.oc, nullptr);
    w.enc = avcodec_alloc_context3(codec);
    w.enc->sample_rate = rate;
    w.enc->sample_fmt = codec->sample_fmts[0];
    av_channel_layout_default(&w.enc->ch_layout, 2);
    w.enc->bit_rate = 64000;
    w.enc->time_base = AVRational{1, rate};
    if (avcodec_open2(w.enc, codec, nullptr) < 0) return false;
    avcodec_parameters_from_context(w.st->codecpar, w.enc);
    w.st->time_base = w.enc->time_base;
    if (avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(w.oc, nullptr) < 0)
        return false;
    AVFrame* f = av_frame_alloc();
    f->nb_samples = w.enc->frame_size;
    f->format = w.enc->sample_fmt;
    f->sample_rate = rate;
    av_channel_layout_copy(&f->ch_layout, &w.enc->ch_layout);
    av_frame_get_buffer(f, 0);
    bool ok = true;
    const int64_t total = static_cast<int64_t>(seconds * rate);
    for (int64_t n = 0; n < total && ok; n += f->nb_samples) {
        av_frame_make_writable(f);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < f->nb_samples; ++i) {
                const float v = 0.25f * std::sin(2 * M_PI * 440.0 * double(n + i) / rate);
                if (f->format == AV_SAMPLE_FMT_FLTP) reinterpret_cast<float*>(f->data[c])[i] = v;
                else if (f->format == AV_SAMPLE_FMT_S16P) reinterpret_cast<int16_t*>(f->data[c])[i] = int16_t(v * 32767);
                else if (f->format == AV_SAMPLE_FMT_S32P) reinterpret_cast<int32_t*>(f->data[c])[i] = int32_t(v * 2147483647.0);
            }
        f->pts = n;
        ok = w.Send(f);
    }
    av_frame_free(&f);
    return ok && w.Send(nullptr) && av_write_trailer(w.oc) >= 0;
}

TEST(DriverTiming, TimestampJumpLeavesNoGap) {
    testmedia::ScratchDir dir("drvjump");
    const std::string in = dir / "jump.ts", out = dir / "out.mp4";
    ASSERT_TRUE(WriteJumpingStream(in));
    auto r = RunDriver({"-i", in, "-vcodec", "mpeg4", "-r", "25", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto rep = testmedia::Check(out);
    ASSERT_NE(rep.FirstOf("video"), nullptr);
    EXPECT_NEAR(rep.duration, 2.0, 0.2);
    EXPECT_NEAR(double(rep.FirstOf("video")->framesDecoded), 50.0, 3.0);
    EXPECT_EQ(rep.decodeErrors, 0);
}

TEST(DriverTiming, OnlyAJumpOfMoreThanTenSecondsIsJoined) {
    // 9 s forward is a pause in the recording: the output holds it (the last picture repeated).
    // 11 s is a jump: the second half follows the first at once.
    testmedia::ScratchDir dir("drvjumpedge");
    for (int jump : {9, 11}) {
        SCOPED_TRACE(jump);
        const std::string in = dir / "jump.ts", out = dir / "out.mp4";
        ASSERT_TRUE(WriteJumpingStream(in, jump));
        auto r = RunDriver({"-i", in, "-vcodec", "mpeg4", "-r", "25", out});
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_NEAR(testmedia::Check(out).duration, jump == 9 ? 11.0 : 2.0, 0.2);
    }
}

TEST(DriverTiming, ResamplerTailIsKept) {
    // The samples the resampler still holds at the end are written too: 1 s stays 1 s.
    testmedia::ScratchDir dir("drvtail");
    const std::string in = dir / "in.wav", out = dir / "out.wav";
    testmedia::Options o;
    o.seconds = 1.0;
    o.sampleRate = 44100;
    ASSERT_TRUE(testmedia::Generate(testmedia::Kind::Wav, in, o));
    auto r = RunDriver({"-i", in, "-ar", "48000", "-acodec", "pcm_s16le", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto rep = testmedia::Check(out);
    ASSERT_NE(rep.FirstOf("audio"), nullptr);
    EXPECT_NEAR(double(rep.FirstOf("audio")->samplesDecoded), 48000.0, 2.0);
}

// Two 1-s recordings joined in one transport stream, their clocks starting at the given times:
// the output runs 2 s whatever the jump at the join.
void ExpectJoinedRecordingsKeepTheirLength(double first_start, double second_start) {
    SCOPED_TRACE(testing::Message() << "recordings from " << first_start << " s and " << second_start << " s");
    testmedia::ScratchDir dir("drvback");
    const std::string a = dir / "a.ts", b = dir / "b.ts", in = dir / "joined.ts", out = dir / "out.mp4";
    testmedia::Options o;
    o.start = first_start;
    ASSERT_TRUE(testmedia::Generate(testmedia::Kind::MpegTs, a, o));
    o.start = second_start;
    ASSERT_TRUE(testmedia::Generate(testmedia::Kind::MpegTs, b, o));
    ASSERT_TRUE(testmedia::WriteJoined(a, b, in));
    auto r = RunDriver(drivertest::WrapperVector(in, out));
    ASSERT_EQ(r.rc, 0) << r.err;
    auto rep = testmedia::Check(out);
    EXPECT_EQ(rep.decodeErrors, 0);
    EXPECT_NEAR(rep.duration, 2.0, 0.2);
    const auto* v = rep.FirstOf("video");
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(double(v->framesDecoded), 2.0 * 23.976, 3.0);
    const auto* s = rep.FirstOf("audio");
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(double(s->samplesDecoded) / 44100.0, 2.0, 0.2);
}

TEST(DriverTiming, JoinedRecordingsWhoseSecondStartsEarlierKeepTheirLength) {
    ExpectJoinedRecordingsKeepTheirLength(0.0, 0.0);    // the second restarts the first's clock
    ExpectJoinedRecordingsKeepTheirLength(40.0, 0.0);   // far back
    ExpectJoinedRecordingsKeepTheirLength(0.0, 40.0);   // and far ahead
}

// Where the event of a generated clip (a flash and a sound starting at one instant) is seen
// and heard in an output: both must come at `expected` seconds, within a frame of each other.
void ExpectEventTogether(const std::string& out, double expected) {
    auto rep = testmedia::Check(out);
    const auto* v = rep.FirstOf("video");
    const auto* a = rep.FirstOf("audio");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(v->eventSeen, expected, 0.1);
    EXPECT_NEAR(a->eventSeen, v->eventSeen, 0.05) << "sound " << a->eventSeen << " s, picture " << v->eventSeen << " s";
}

TEST(DriverTiming, SoundAndPictureStayTogetherAfterAStartOffset) {
    testmedia::ScratchDir dir("drvsync");
    testmedia::Options o;
    o.seconds = 3.0;
    o.eventAt = 2.0;
    for (auto kind : {testmedia::Kind::AviMpeg4, testmedia::Kind::Mp4, testmedia::Kind::MpegTs}) {
        SCOPED_TRACE(testmedia::KindName(kind));
        const std::string in = dir / (std::string("in") + testmedia::KindExtension(kind));
        ASSERT_TRUE(testmedia::Generate(kind, in, o));
        std::vector<std::string> words = {"-ss", "1.2"};
        for (const std::string& w : drivertest::WrapperVector(in, dir / "out.mp4")) words.push_back(w);
        auto r = RunDriver(words);
        ASSERT_EQ(r.rc, 0) << r.err;
        ExpectEventTogether(dir / "out.mp4", 0.8);
    }
}

TEST(DriverTiming, SoundAndPictureStayTogetherAfterATimestampJump) {
    testmedia::ScratchDir dir("drvsyncjump");
    const std::string a = dir / "a.ts", b = dir / "b.ts", in = dir / "joined.ts", out = dir / "out.mp4";
    testmedia::Options o;
    o.eventAt = 5.0;  // after its end: black and silent throughout
    ASSERT_TRUE(testmedia::Generate(testmedia::Kind::MpegTs, a, o));
    o.start = 40.0;
    o.eventAt = 0.5;
    ASSERT_TRUE(testmedia::Generate(testmedia::Kind::MpegTs, b, o));
    ASSERT_TRUE(testmedia::WriteJoined(a, b, in));
    // At the input's own rate, so that no frame is dropped or repeated around the event.
    auto r = RunDriver({"-i", in, "-vcodec", "mpeg4", "-r", "25", "-acodec", "aac", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    ExpectEventTogether(out, 1.5);
}

TEST(DriverTiming, SampleRateChangeKeepsTheOutputRate) {
    testmedia::ScratchDir dir("drvrate");
    const std::string a = dir / "a.mp3", b = dir / "b.mp3", in = dir / "in.mp3", out = dir / "out.m4a";
    if (!avcodec_find_encoder(AV_CODEC_ID_MP3)) GTEST_SKIP() << "no MP3 encoder";
    ASSERT_TRUE(WriteMp3(a, 44100, 1.0));
    ASSERT_TRUE(WriteMp3(b, 22050, 1.0));
    {
        std::ofstream f(in, std::ios::binary);
        f << ReadFile(a) << ReadFile(b);
    }
    auto r = RunDriver({"-i", in, "-acodec", "aac", "-ar", "44100", "-ac", "2", "-f", "ipod", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::string msg = "\nChanged audio rate : sample_rate:22050  channels:2\n";
    const size_t at = r.err.find(msg);
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(msg, at + 1), std::string::npos);
    auto rep = testmedia::Check(out);
    const auto* s = rep.FirstOf("audio");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sampleRate, 44100);
    EXPECT_NEAR(double(s->samplesDecoded) / 44100.0, 2.0, 0.15);
    EXPECT_GT(s->audioRms, 0.1);
}

}  // namespace

namespace {

TEST(DriverTiming, SurroundAc3IsMixedDownByTheDecoder) {
    testmedia::ScratchDir dir("drvac3");
    const std::string in = dir / "in.rm", out = dir / "out.m4a";
    testmedia::Options o;
    o.seconds = 1.0;
    o.channels = 6;
    o.sampleRate = 48000;
    std::string why;
    if (!testmedia::Generate(testmedia::Kind::RealMedia, in, o, &why)) GTEST_SKIP() << why;
    auto r = RunDriver({"-i", in, "-vn", "-acodec", "aac", "-ac", "2", "-ar", "48000", "-f", "ipod", out});
    ASSERT_EQ(r.rc, 0) << r.err;
    // The decoder gives two channels from the first frame on: nothing changes mid-stream.
    EXPECT_EQ(r.err.find("Changed audio rate"), std::string::npos) << r.err;
    auto rep = testmedia::Check(out);
    const auto* a = rep.FirstOf("audio");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->channels, 2);
    EXPECT_EQ(a->sampleRate, 48000);
    EXPECT_GT(a->audioRms, 0.05);
    EXPECT_NEAR(double(a->samplesDecoded) / 48000.0, 1.0, 0.1);

    // Drift compensation through the resampler keeps the sound whole.
    r = RunDriver({"-i", in, "-vn", "-async", "100", "-acodec", "aac", "-ac", "2", "-ar", "44100", "-f", "ipod",
                   dir / "async.m4a"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto rep2 = testmedia::Check(dir / "async.m4a");
    ASSERT_NE(rep2.FirstOf("audio"), nullptr);
    EXPECT_NEAR(double(rep2.FirstOf("audio")->samplesDecoded) / 44100.0, 1.0, 0.1);
    EXPECT_EQ(rep2.decodeErrors, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Damaged timestamps: inputs made by editing the times of generated clips.

namespace {

using testmedia::Kind;

bool WriteFile(const std::string& path, const std::string& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// Changes a packet's times (in its stream's time base) before it is written again; false
// leaves the packet out. `index` counts the packets of its stream.
typedef std::function<bool(AVPacket* pkt, const AVStream* st, int index)> PacketEdit;

// Copies a file packet by packet into the named container, through `edit`.
bool Rewrite(const std::string& in, const std::string& out, const char* muxer, const PacketEdit& edit) {
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, in.c_str(), nullptr, nullptr) < 0) return false;
    AVFormatContext* oc = nullptr;
    bool ok = avformat_find_stream_info(ic, nullptr) >= 0 &&
              avformat_alloc_output_context2(&oc, nullptr, muxer, out.c_str()) >= 0;
    for (unsigned i = 0; ok && i < ic->nb_streams; ++i) {
        AVStream* st = avformat_new_stream(oc, nullptr);
        ok = st && avcodec_parameters_copy(st->codecpar, ic->streams[i]->codecpar) >= 0;
        if (ok) {
            st->codecpar->codec_tag = 0;
            st->time_base = ic->streams[i]->time_base;
        }
    }
    ok = ok && avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    std::vector<int> count(ic->nb_streams, 0);
    while (ok && av_read_frame(ic, pkt) >= 0) {
        const AVStream* st = ic->streams[pkt->stream_index];
        if (edit(pkt, st, count[pkt->stream_index]++)) {
            av_packet_rescale_ts(pkt, st->time_base, oc->streams[pkt->stream_index]->time_base);
            ok = av_interleaved_write_frame(oc, pkt) >= 0;
        }
        av_packet_unref(pkt);
    }
    ok = ok && av_write_trailer(oc) >= 0;
    av_packet_free(&pkt);
    if (oc) {
        avio_closep(&oc->pb);
        avformat_free_context(oc);
    }
    avformat_close_input(&ic);
    return ok;
}

int64_t InStreamTime(const AVStream* st, double seconds) {
    return av_rescale_q(static_cast<int64_t>(seconds * 1000), AVRational{1, 1000}, st->time_base);
}

// The presentation time of the given frames of a kind moved by `seconds`: in containers that
// store one time only (MKV), the frame's only time.
PacketEdit MoveFrames(AVMediaType type, std::vector<int> frames, double seconds) {
    return [=](AVPacket* pkt, const AVStream* st, int index) {
        if (st->codecpar->codec_type != type) return true;
        if (std::find(frames.begin(), frames.end(), index) == frames.end()) return true;
        if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += InStreamTime(st, seconds);
        return true;
    };
}

PacketEdit MovePictures(std::vector<int> pictures, double seconds) {
    return MoveFrames(AVMEDIA_TYPE_VIDEO, pictures, seconds);
}

// Every packet of either stream from `at` seconds on moved by `seconds`; with `only_video`,
// the pictures alone, and those past `end` seconds after the move left out.
PacketEdit MoveFrom(double at, double seconds, bool only_video = false, double end = 1e9) {
    return [=](AVPacket* pkt, const AVStream* st, int) {
        if (only_video && st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) return true;
        if (pkt->dts == AV_NOPTS_VALUE || pkt->dts < InStreamTime(st, at)) return true;
        if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += InStreamTime(st, seconds);
        pkt->dts += InStreamTime(st, seconds);
        return pkt->dts < InStreamTime(st, end);
    };
}

// 33-bit time fields of an MPEG PES header.
int64_t PesTime(const unsigned char* p) {
    return (int64_t(p[0] >> 1 & 7) << 30) | (int64_t(p[1]) << 22) | (int64_t(p[2] >> 1) << 15) | (int64_t(p[3]) << 7) |
           (p[4] >> 1);
}
void SetPesTime(unsigned char* p, int64_t v) {
    v &= (int64_t(1) << 33) - 1;  // a time moved before zero wraps, as a recorder's clock does
    p[0] = static_cast<unsigned char>((p[0] & 0xF1) | ((v >> 29) & 0x0E));
    p[1] = static_cast<unsigned char>(v >> 22);
    p[2] = static_cast<unsigned char>(((v >> 14) & 0xFE) | 1);
    p[3] = static_cast<unsigned char>(v >> 7);
    p[4] = static_cast<unsigned char>(((v << 1) & 0xFE) | 1);
}

// In a transport stream, the presentation time (with `decoding`, both times) of the picture
// at `picture` moved by `seconds`: the bytes a damaged recording has wrong.
bool MoveTsPicture(const std::string& path, int picture, double seconds, bool decoding, bool sound = false) {
    std::string d = ReadFile(path);
    int seen = 0;
    for (size_t at = 0; at + 188 <= d.size(); at += 188) {
        unsigned char* p = reinterpret_cast<unsigned char*>(&d[at]);
        if (p[0] != 0x47 || !(p[1] & 0x40)) continue;  // not the start of a PES
        const size_t off = 4 + ((p[3] & 0x20) ? 1 + p[4] : 0);
        if (off + 19 > 188) continue;
        unsigned char* pes = p + off;
        if (pes[0] || pes[1] || pes[2] != 1 || (pes[3] & 0xF0) != (sound ? 0xC0 : 0xE0) || seen++ != picture) continue;
        const int flags = pes[7] >> 6;
        const int64_t shift = static_cast<int64_t>(seconds * 90000);
        if (flags & 2) SetPesTime(pes + 9, PesTime(pes + 9) + shift);
        if (decoding && flags == 3) SetPesTime(pes + 14, PesTime(pes + 14) + shift);
        return WriteFile(path, d);
    }
    return false;
}

// In an FLV file, the time of the video tag at `picture` moved by `seconds`.
bool MoveFlvPicture(const std::string& path, int picture, double seconds) {
    std::string d = ReadFile(path);
    int seen = 0;
    for (size_t at = 13; at + 11 <= d.size();) {
        unsigned char* t = reinterpret_cast<unsigned char*>(&d[at]);
        const size_t size = (size_t(t[1]) << 16) | (size_t(t[2]) << 8) | t[3];
        if (t[0] == 9 && seen++ == picture) {
            uint32_t ms = (uint32_t(t[7]) << 24) | (uint32_t(t[4]) << 16) | (uint32_t(t[5]) << 8) | t[6];
            ms += static_cast<uint32_t>(seconds * 1000);
            t[4] = static_cast<unsigned char>(ms >> 16);
            t[5] = static_cast<unsigned char>(ms >> 8);
            t[6] = static_cast<unsigned char>(ms);
            t[7] = static_cast<unsigned char>(ms >> 24);
            return WriteFile(path, d);
        }
        at += 11 + size + 4;
    }
    return false;
}

struct TsEdit {
    int picture;
    double seconds;
    bool decoding;
    bool sound = false;  // the sound's PES of that number instead
};

// In an AVI file, the start of the picture stream's header (dwStart) set to `frames`: every
// picture is read that many frames late, though the file declares both streams from 0.
bool SetAviPictureStart(const std::string& path, uint32_t frames) {
    std::string d = ReadFile(path);
    for (size_t at = d.find("strh"); at != std::string::npos; at = d.find("strh", at + 4)) {
        if (d.compare(at + 8, 4, "vids") != 0) continue;
        // type, handler, flags, priority and language, initial frames, scale, rate: then the start
        const size_t start = at + 8 + 4 + 4 + 4 + 2 + 2 + 4 + 4 + 4;
        for (int i = 0; i < 4; ++i) d[start + i] = static_cast<char>(frames >> (8 * i));
        return WriteFile(path, d);
    }
    return false;
}

// A generated clip of `seconds`, rewritten through `edit` into `muxer` when one is named,
// then with its transport-stream or FLV bytes edited.
struct TimingCase {
    const char* name;
    Kind kind;
    double seconds;
    const char* muxer;
    PacketEdit edit;
    std::vector<TsEdit> ts;
    int flv_picture;  // -1: none
    double flv_seconds;
    double expect = 0;    // the output's length when it is not the input's
    int avi_start = 0;    // frames the pictures start late, by the AVI header
};

std::ostream& operator<<(std::ostream& os, const TimingCase& c) { return os << c.name; }

class DamagedTimes : public ::testing::TestWithParam<TimingCase> {};

// The output lasts as long as the input, its pictures and sound at their pace, and the run
// ends by itself: a damaged time is neither a gap of minutes or hours to fill with copies of a
// picture, nor the start of a new time for what follows.
TEST_P(DamagedTimes, OutputLastsAsLongAsTheInput) {
    const TimingCase& c = GetParam();
    testmedia::ScratchDir dir("drvdamage");
    testmedia::Options o;
    o.seconds = c.seconds;
    o.width = 160;
    o.height = 120;
    std::string in = dir / (std::string("src") + testmedia::KindExtension(c.kind));
    ASSERT_TRUE(testmedia::Generate(c.kind, in, o));
    if (c.muxer) {
        const std::string src = in;
        in = dir / (std::string("in.") + c.muxer);
        ASSERT_TRUE(Rewrite(src, in, c.muxer, c.edit));
    }
    for (const TsEdit& e : c.ts) {
        ASSERT_TRUE(MoveTsPicture(in, e.picture, e.seconds, e.decoding, e.sound));
    }
    if (c.flv_picture >= 0) {
        ASSERT_TRUE(MoveFlvPicture(in, c.flv_picture, c.flv_seconds));
    }
    if (c.avi_start) {
        ASSERT_TRUE(SetAviPictureStart(in, c.avi_start));
    }
    const double expect = c.expect > 0 ? c.expect : c.seconds;

    const std::string out = dir / "out.mp4";
    auto r = RunDriver(drivertest::WrapperVector(in, out));
    ASSERT_EQ(r.rc, 0) << r.err;
    auto rep = testmedia::Check(out);
    EXPECT_EQ(rep.decodeErrors, 0);
    EXPECT_NEAR(rep.duration, expect, 0.2);
    const auto* v = rep.FirstOf("video");
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(double(v->framesDecoded), expect * 23.976, 4.0);
    const auto* a = rep.FirstOf("audio");
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(double(a->samplesDecoded) / 44100.0, expect, 0.2);
}

TimingCase Ts(const char* name, std::vector<TsEdit> edits) {
    return {name, Kind::MpegTs, 3.0, nullptr, nullptr, edits, -1, 0};
}
TimingCase Rewritten(const char* name, Kind kind, const char* muxer, PacketEdit edit, double seconds = 3.0,
                     double expect = 0) {
    return {name, kind, seconds, muxer, edit, {}, -1, 0, expect};
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DamagedTimes,
    ::testing::Values(
        // Transport streams: the picture's bytes edited as a damaged recording has them.
        Ts("TsPresentation300sAhead", {{30, 300, false}}),
        Ts("TsPresentationHalfTheClockAhead", {{30, 47722, false}}),
        Ts("TsPresentation600sBackWrapped", {{30, -600, false}}),
        Ts("TsBothTimes5sAhead", {{30, 5, true}}),
        Ts("TsFirstPicture300sAhead", {{0, 300, true}}),
        Ts("TsSeveralPictures", {{10, 300, false}, {20, -600, true}, {40, 36000, true}}),
        // Steps of a few seconds that come back after a picture or two are damage, not gaps.
        Ts("TsPairsOfPictures9sAhead", {{10, 9, true}, {11, 9, true}, {30, 9, true}, {31, 9, true}}),
        Ts("TsFirstPicture5sAhead", {{0, 5, true}}),
        Ts("TsFirstSoundFrame5sAhead", {{0, 5, true, true}}),
        Ts("TsLastPicture5sAhead", {{74, 5, true}}),
        // Composition times (MP4, FLV) and the one time MKV stores.
        Rewritten("Mp4Composition300sAhead", Kind::Mp4, "mp4", MovePictures({30}, 300)),
        Rewritten("Mp4Composition10hAhead", Kind::Mp4, "mp4", MovePictures({30}, 36000)),
        Rewritten("Mp4FirstPicture300sAhead", Kind::Mp4, "mp4", MovePictures({0}, 300)),
        Rewritten("Mp4FirstSoundFrame300sAhead", Kind::Mp4, "mp4", MoveFrames(AVMEDIA_TYPE_AUDIO, {0}, 300)),
        Rewritten("Mp4FirstPicture5sAhead", Kind::Mp4, "mp4", MovePictures({0}, 5)),
        // One picture stored as lasting 300 s: the pictures after it go on 300 s later alone.
        Rewritten("Mp4PicturesGoOn300sLater", Kind::Mp4, "mp4", MoveFrom(1.0, 300, true)),
        // Times at the end of the 64-bit clock, on one picture and on the first.
        Rewritten("MkvPictureAtTheClocksEnd", Kind::MkvSurround, "matroska", MovePictures({30}, 4.6e15)),
        Rewritten("OggFirstPicture300sAhead", Kind::Ogg, "ogg", MovePictures({0}, 300)),
        // The pictures' stream starting 300 s late by its header, the file declaring it from 0.
        TimingCase{"AviPicturesStartLateByTheirHeader", Kind::AviMpeg4, 3.0, nullptr, nullptr, {}, -1, 0, 0, 7500},
        Rewritten("FlvComposition300sAhead", Kind::Mp4, "flv", MovePictures({30}, 300)),
        TimingCase{"FlvFirstPicture300sAhead", Kind::Flv, 3.0, nullptr, nullptr, {}, 0, 300},
        Rewritten("MkvFirstPicture300sAhead", Kind::MkvSurround, "matroska", MovePictures({0}, 300)),
        Rewritten("PsFirstPresentation300sAhead", Kind::MpegPs, "mpeg", MovePictures({0}, 300)),
        // Not damage: a jump of both streams that stays is joined, and a real gap of a few
        // seconds in a variable-rate file is filled with copies of a picture.
        Rewritten("MkvBothStreamsJump300sAndStay", Kind::MkvSurround, "matroska", MoveFrom(1.0, 300)),
        Rewritten("MkvRealGapOf4sIsFilled", Kind::MkvSurround, "matroska", MoveFrom(1.0, 4.0, true, 6.0), 6.0),
        // A pause of both streams is kept by the sound too (silence), so both stay in step.
        Rewritten("MkvPauseOf5sInBothStreams", Kind::MkvSurround, "matroska", MoveFrom(1.0, 5.0), 3.0, 8.0)),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// With a recording time the sound ends with the pictures, also when decoding threads hold
// pictures back and the loop reads on meanwhile.
TEST(DriverTiming, RecordingTimeEndsTheSoundOnDecodingThreads) {
    testmedia::ScratchDir dir("drvcut");
    const std::string in = dir / "in.mp4", out = dir / "out.mp4";
    testmedia::Options o;
    o.seconds = 2.0;
    ASSERT_TRUE(testmedia::Generate(Kind::Mp4, in, o));  // H.264, whose decoder runs a thread per picture
    std::vector<std::string> words = {"-threads", "8", "-t", "1"};
    for (const std::string& w : drivertest::WrapperVector(in, out)) words.push_back(w);
    auto r = RunDriver(words);
    ASSERT_EQ(r.rc, 0) << r.err;
    auto rep = testmedia::Check(out);
    const auto* v = rep.FirstOf("video");
    const auto* a = rep.FirstOf("audio");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(double(v->framesDecoded) / 23.976, 1.0, 0.05);
    EXPECT_NEAR(double(a->samplesDecoded) / 44100.0, 1.0, 0.03);
    EXPECT_NEAR(rep.duration, 1.0, 0.05);
}

}  // namespace

namespace {

// A report clock a second further at every look: every look reports.
int64_t g_racing_clock = 0;
int64_t RacingClock() { return g_racing_clock += 1000000; }

std::vector<double> g_reported;
void StopAtTwoSeconds(const ProgressInfo* info, void*) {
    g_reported.push_back(info->time_seconds);
    if (info->time_seconds >= 2.0) request_stop();
}

// The copies that fill a real gap are written one by one with the report between them, so a
// stop asked meanwhile ends the run within a picture or two, not after the whole gap.
TEST(DriverTiming, StopDuringTheCopiesOfAGapTakesEffectAtOnce) {
    testmedia::ScratchDir dir("drvfillstop");
    const std::string src = dir / "src.mkv", in = dir / "gap.mkv", out = dir / "out.mp4";
    testmedia::Options o;
    o.seconds = 2.0;
    o.noAudio = true;
    ASSERT_TRUE(testmedia::Generate(Kind::MkvSurround, src, o));
    ASSERT_TRUE(Rewrite(src, in, "matroska", MoveFrom(1.0, 9.5)));  // a pause of 9.5 s after 1 s

    g_reported.clear();
    ffdrv::set_report_clock(RacingClock);
    ffdrv::reset_report_clock();
    set_progress_callback(StopAtTwoSeconds, nullptr);
    auto r = RunDriver({"-i", in, "-vcodec", "mpeg4", "-r", "25", out});
    set_progress_callback(nullptr, nullptr);
    ffdrv::set_report_clock(nullptr);
    EXPECT_EQ(r.rc, -2) << r.err;
    EXPECT_TRUE(std::any_of(g_reported.begin(), g_reported.end(), [](double t) { return t > 1.1 && t < 10.4; }))
        << "reports while the gap is filled";
    auto rep = testmedia::Check(out);
    EXPECT_EQ(rep.decodeErrors, 0);
    EXPECT_GT(rep.duration, 1.5);
    EXPECT_LT(rep.duration, 2.5);
}

}  // namespace
