// Conversion speed of the engine against a minimal decode-scale-encode pipeline written here
// with the same libraries and settings (decoders on the library's threads, encoders on one):
// a 20-second 640x480 MPEG-4/PCM AVI to the player's MP4 (MPEG-4 320x240 at 23.976 fps and
// 512 kbit/s, AAC 44100 Hz stereo at 32 kbit/s). The "fps" counter is input frames converted
// per second of wall time; the driver's overhead is the difference of the two
// (BM_DriverOverhead measures it in processor time with both run side by side).
// BM_EngineConvertCameraClip converts what phones and cameras record today, a 1080p H.264
// clip at about 16 Mbit/s, with the same settings; its time is mostly the decoding of the
// input, and BM_CameraClipDecoderThreads sets one decoding thread against the library's.
// On a busy machine the timings drift by several per cent from run to run; the instruction
// counts of one iteration each under valgrind --tool=callgrind (the whole process's cost of
// BM_EngineConvert against BM_MinimalPipeline) are the steady comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <fstream>
#include <string>
#include <time.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "../tests/dialog_defaults.h"
#include "ffmpegEncoder.h"
#include "testmedia.h"

namespace {

const double kSeconds = 20.0;
const double kInputFps = 25.0;

struct Fixture {
    testmedia::ScratchDir dir{"bench"};
    std::string input;
    bool ok = false;
    Fixture() {
        av_log_set_level(AV_LOG_ERROR);
        testmedia::Options o;
        o.seconds = kSeconds;
        o.width = 640;
        o.height = 480;
        o.fps = kInputFps;
        input = dir / "movie.avi";
        std::string err;
        ok = testmedia::Generate(testmedia::Kind::AviMpeg4, input, o, &err);
        if (!ok) std::fprintf(stderr, "input not generated: %s\n", err.c_str());
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// ---- A camera's clip: 1080p H.264 High profile with AAC, as phones record it ----

const double kClipSeconds = 10.0;
const AVRational kClipRate{30, 1};

// Writes every packet an encoder has ready.
bool WriteReady(AVFormatContext* oc, AVCodecContext* c, AVStream* st, AVPacket* pkt) {
    for (;;) {
        const int r = avcodec_receive_packet(c, pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        av_packet_rescale_ts(pkt, c->time_base, st->time_base);
        pkt->stream_index = st->index;
        if (av_interleaved_write_frame(oc, pkt) < 0) return false;
    }
}

// A moving pattern with fine detail and a little sensor noise in every picture, so that the
// encoder spends its bit rate as on a real scene; a tone for the sound.
bool WriteCameraClip(const std::string& path) {
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "mp4", path.c_str()) < 0) return false;
    const AVCodec* vc = avcodec_find_encoder_by_name("libx264");
    const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!vc || !ac) {
        avformat_free_context(oc);
        return false;
    }
    AVCodecContext* v = avcodec_alloc_context3(vc);
    v->width = 1920;
    v->height = 1080;
    v->time_base = av_inv_q(kClipRate);
    v->framerate = kClipRate;
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    v->bit_rate = 16000000;
    v->gop_size = 30;
    v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(v->priv_data, "preset", "veryfast", 0);
    av_opt_set(v->priv_data, "profile", "high", 0);
    AVCodecContext* a = avcodec_alloc_context3(ac);
    a->sample_rate = 48000;
    a->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&a->ch_layout, 2);
    a->bit_rate = 128000;
    a->time_base = AVRational{1, 48000};
    a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(v, vc, nullptr) >= 0 && avcodec_open2(a, ac, nullptr) >= 0;
    AVStream* vs = ok ? avformat_new_stream(oc, nullptr) : nullptr;
    AVStream* as = ok ? avformat_new_stream(oc, nullptr) : nullptr;
    ok = vs && as;
    if (ok) {
        vs->time_base = v->time_base;
        as->time_base = a->time_base;
        avcodec_parameters_from_context(vs->codecpar, v);
        avcodec_parameters_from_context(as->codecpar, a);
        ok = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0;
    }
    AVFrame* pic = av_frame_alloc();
    pic->format = v->pix_fmt;
    pic->width = v->width;
    pic->height = v->height;
    AVFrame* snd = av_frame_alloc();
    snd->format = a->sample_fmt;
    av_channel_layout_copy(&snd->ch_layout, &a->ch_layout);
    snd->sample_rate = a->sample_rate;
    snd->nb_samples = a->frame_size;
    ok = ok && av_frame_get_buffer(pic, 0) >= 0 && av_frame_get_buffer(snd, 0) >= 0;
    AVPacket* pkt = av_packet_alloc();
    const int64_t pictures = std::llround(kClipSeconds * av_q2d(kClipRate));
    const int64_t samples = std::llround(kClipSeconds * a->sample_rate);
    int64_t nextPicture = 0, nextSample = 0;
    uint32_t noise = 12345;
    while (ok && (nextPicture < pictures || nextSample < samples)) {
        const bool picture = nextPicture < pictures &&
                             (nextSample >= samples || nextPicture * a->sample_rate * kClipRate.den <
                                                           nextSample * kClipRate.num);
        if (picture) {
            ok = av_frame_make_writable(pic) >= 0;
            const int t = static_cast<int>(nextPicture);
            for (int y = 0; ok && y < pic->height; ++y) {
                uint8_t* row = pic->data[0] + static_cast<ptrdiff_t>(y) * pic->linesize[0];
                for (int x = 0; x < pic->width; ++x) {
                    noise = noise * 1664525u + 1013904223u;
                    const int detail = ((x + 3 * t) ^ (y - 2 * t)) & 31;
                    row[x] = static_cast<uint8_t>(40 + ((x + y + 4 * t) & 127) + detail + (noise >> 29));
                }
            }
            for (int p = 1; ok && p < 3; ++p)
                for (int y = 0; y < pic->height / 2; ++y)
                    for (int x = 0; x < pic->width / 2; ++x)
                        pic->data[p][static_cast<ptrdiff_t>(y) * pic->linesize[p] + x] =
                            static_cast<uint8_t>(128 + (p == 1 ? 1 : -1) * (((x - t) >> 3) & 31));
            pic->pts = nextPicture++;
            ok = ok && avcodec_send_frame(v, pic) >= 0 && WriteReady(oc, v, vs, pkt);
        } else {
            ok = av_frame_make_writable(snd) >= 0;
            for (int i = 0; ok && i < snd->nb_samples; ++i) {
                const float s = 0.25f * static_cast<float>(std::sin(2 * M_PI * 440.0 * (nextSample + i) / 48000.0));
                reinterpret_cast<float*>(snd->data[0])[i] = s;
                reinterpret_cast<float*>(snd->data[1])[i] = s;
            }
            snd->pts = nextSample;
            nextSample += snd->nb_samples;
            ok = ok && avcodec_send_frame(a, snd) >= 0 && WriteReady(oc, a, as, pkt);
        }
    }
    ok = ok && avcodec_send_frame(v, nullptr) >= 0 && WriteReady(oc, v, vs, pkt);
    ok = ok && avcodec_send_frame(a, nullptr) >= 0 && WriteReady(oc, a, as, pkt);
    ok = ok && av_write_trailer(oc) >= 0;
    av_packet_free(&pkt);
    av_frame_free(&pic);
    av_frame_free(&snd);
    avcodec_free_context(&v);
    avcodec_free_context(&a);
    if (oc->pb) avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ok;
}

struct CameraFixture {
    testmedia::ScratchDir dir{"bench_camera"};
    std::string input = dir / "camera.mp4";
    bool ok = false;
    CameraFixture() {
        av_log_set_level(AV_LOG_ERROR);
        ok = WriteCameraClip(input);
        if (!ok) std::fprintf(stderr, "camera clip not generated\n");
    }
};

// The process's peak resident memory is counted from here on (what the input's encoder used
// before does not count).
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    return 0;
}

// ---- The minimal pipeline ----

struct Enc {
    AVCodecContext* c = nullptr;
    AVStream* st = nullptr;
};

bool Drain(AVFormatContext* oc, Enc& e, AVPacket* pkt) {
    for (;;) {
        int r = avcodec_receive_packet(e.c, pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        av_packet_rescale_ts(pkt, e.c->time_base, e.st->time_base);
        pkt->stream_index = e.st->index;
        if (av_interleaved_write_frame(oc, pkt) < 0) return false;
    }
}

bool MinimalConvert(const std::string& in, const std::string& out) {
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, in.c_str(), nullptr, nullptr) < 0) return false;
    avformat_find_stream_info(ic, nullptr);
    int vi = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int ai = av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVStream* vin = ic->streams[vi];
    AVStream* ain = ic->streams[ai];
    auto openDecoder = [](AVStream* st) {
        const AVCodec* d = avcodec_find_decoder(st->codecpar->codec_id);
        AVCodecContext* c = avcodec_alloc_context3(d);
        avcodec_parameters_to_context(c, st->codecpar);
        c->thread_count = 0;  // the library's threads, as the engine decodes
        avcodec_open2(c, d, nullptr);
        return c;
    };
    AVCodecContext* vdec = openDecoder(vin);
    AVCodecContext* adec = openDecoder(ain);

    AVFormatContext* oc = nullptr;
    avformat_alloc_output_context2(&oc, nullptr, "ipod", out.c_str());
    oc->flags |= AVFMT_FLAG_BITEXACT;
    av_dict_set(&oc->metadata, "title", "movie", 0);
    const AVRational rate{2997, 125};

    Enc v, a;
    const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    v.c = avcodec_alloc_context3(vc);
    v.c->width = 320;
    v.c->height = 240;
    v.c->time_base = av_inv_q(rate);
    v.c->framerate = rate;
    v.c->pix_fmt = AV_PIX_FMT_YUV420P;
    v.c->bit_rate = 512000;
    v.c->rc_max_rate = 768000;
    v.c->rc_buffer_size = 4096 * 8 * 1024;
    v.c->gop_size = 12;
    v.c->thread_count = 1;
    v.c->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    avcodec_open2(v.c, vc, nullptr);
    v.st = avformat_new_stream(oc, nullptr);
    v.st->time_base = v.c->time_base;
    avcodec_parameters_from_context(v.st->codecpar, v.c);

    const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    a.c = avcodec_alloc_context3(ac);
    a.c->sample_rate = 44100;
    a.c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&a.c->ch_layout, 2);
    a.c->bit_rate = 32000;
    a.c->time_base = AVRational{1, 44100};
    a.c->thread_count = 1;
    a.c->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    avcodec_open2(a.c, ac, nullptr);
    a.st = avformat_new_stream(oc, nullptr);
    a.st->time_base = a.c->time_base;
    avcodec_parameters_from_context(a.st->codecpar, a.c);

    avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE);
    if (avformat_write_header(oc, nullptr) < 0) return false;

    SwsContext* sws = sws_getContext(vdec->width, vdec->height, vdec->pix_fmt, 320, 240, AV_PIX_FMT_YUV420P,
                                     SWS_BICUBIC | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    SwrContext* swr = nullptr;
    swr_alloc_set_opts2(&swr, &a.c->ch_layout, AV_SAMPLE_FMT_FLTP, 44100, &adec->ch_layout, adec->sample_fmt,
                        adec->sample_rate, 0, nullptr);
    swr_init(swr);
    AVAudioFifo* fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 8192);

    AVPacket* pkt = av_packet_alloc();
    AVPacket* opkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* scaled = av_frame_alloc();
    scaled->format = AV_PIX_FMT_YUV420P;
    scaled->width = 320;
    scaled->height = 240;
    av_frame_get_buffer(scaled, 0);
    AVFrame* aframe = av_frame_alloc();
    aframe->format = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_copy(&aframe->ch_layout, &a.c->ch_layout);
    aframe->sample_rate = 44100;
    aframe->nb_samples = a.c->frame_size;
    av_frame_get_buffer(aframe, 0);
    int64_t nextVideo = 0, nextAudio = 0;
    bool ok = true;

    auto videoFrame = [&](AVFrame* f) {
        // Constant frame rate: duplicate or drop to the output's grid.
        double t = (f->best_effort_timestamp - (vin->start_time == AV_NOPTS_VALUE ? 0 : vin->start_time)) *
                   av_q2d(vin->time_base);
        int64_t target = std::llround(t * av_q2d(rate));
        if (target < nextVideo) return;
        av_frame_make_writable(scaled);
        sws_scale(sws, f->data, f->linesize, 0, f->height, scaled->data, scaled->linesize);
        while (nextVideo <= target) {
            scaled->pts = nextVideo++;
            avcodec_send_frame(v.c, scaled);
            ok = Drain(oc, v, opkt) && ok;
        }
    };
    auto audioOut = [&](bool flush) {
        while (av_audio_fifo_size(fifo) >= a.c->frame_size || (flush && av_audio_fifo_size(fifo) > 0)) {
            int n = std::min(av_audio_fifo_size(fifo), a.c->frame_size);
            av_frame_make_writable(aframe);
            aframe->nb_samples = n;
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(aframe->data), n);
            aframe->pts = nextAudio;
            nextAudio += n;
            avcodec_send_frame(a.c, aframe);
            ok = Drain(oc, a, opkt) && ok;
        }
    };
    auto audioFrame = [&](AVFrame* f) {
        uint8_t* buf[2];
        int outMax = swr_get_out_samples(swr, f->nb_samples);
        av_samples_alloc(buf, nullptr, 2, outMax, AV_SAMPLE_FMT_FLTP, 0);
        int n = swr_convert(swr, buf, outMax, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (n > 0) av_audio_fifo_write(fifo, reinterpret_cast<void**>(buf), n);
        av_freep(&buf[0]);
        audioOut(false);
    };
    auto decode = [&](AVCodecContext* dec, AVPacket* p, bool video) {
        avcodec_send_packet(dec, p);
        while (avcodec_receive_frame(dec, frame) == 0) {
            if (video) videoFrame(frame);
            else audioFrame(frame);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(ic, pkt) >= 0) {
        if (pkt->stream_index == vi) decode(vdec, pkt, true);
        else if (pkt->stream_index == ai) decode(adec, pkt, false);
        av_packet_unref(pkt);
    }
    decode(vdec, nullptr, true);
    decode(adec, nullptr, false);
    audioOut(true);
    avcodec_send_frame(v.c, nullptr);
    ok = Drain(oc, v, opkt) && ok;
    avcodec_send_frame(a.c, nullptr);
    ok = Drain(oc, a, opkt) && ok;
    ok = av_write_trailer(oc) == 0 && ok;

    avio_closep(&oc->pb);
    avformat_free_context(oc);
    av_frame_free(&frame);
    av_frame_free(&scaled);
    av_frame_free(&aframe);
    av_packet_free(&pkt);
    av_packet_free(&opkt);
    av_audio_fifo_free(fifo);
    swr_free(&swr);
    sws_freeContext(sws);
    avcodec_free_context(&v.c);
    avcodec_free_context(&a.c);
    avcodec_free_context(&vdec);
    avcodec_free_context(&adec);
    avformat_close_input(&ic);
    return ok;
}


void SetRate(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(kSeconds * kInputFps * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

void BM_EngineConvert(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError("no input");
        return;
    }
    CFFmpegEncoder enc;
    av_log_set_level(AV_LOG_ERROR);
    enc.SetScriptFolder(f.dir.path());
    for (auto _ : state) {
        DialogDefaults(enc, f.input, f.dir / "movie_new.mp4");
        if (enc.StartEncode(PROFILE_IPOD) != 0) {
            state.SkipWithError("conversion failed");
            return;
        }
    }
    SetRate(state);
}

CameraFixture& Camera() {
    static CameraFixture f;
    return f;
}

// The dialog's defaults on a camera's 1080p H.264 clip, through the wrapper.
void BM_EngineConvertCameraClip(benchmark::State& state) {
    CameraFixture& f = Camera();
    if (!f.ok) {
        state.SkipWithError("no input");
        return;
    }
    CFFmpegEncoder enc;
    av_log_set_level(AV_LOG_ERROR);
    enc.SetScriptFolder(f.dir.path());
    ResetPeakMemory();
    for (auto _ : state) {
        DialogDefaults(enc, f.input, f.dir / "camera_new.mp4");
        if (enc.StartEncode(PROFILE_IPOD) != 0) {
            state.SkipWithError("conversion failed");
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(kClipSeconds * av_q2d(kClipRate) * double(state.iterations()),
                                               benchmark::Counter::kIsRate);
    state.counters["peak_rss_mb"] = PeakMemoryMb();
    std::ifstream clip(f.input, std::ios::binary | std::ios::ate);
    state.counters["input_mbit_s"] = double(clip.tellg()) * 8 / kClipSeconds / 1e6;
}

double WallSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Runs `first` and `second` once in every iteration, in alternating order, and keeps the
// fastest result of each: on a shared machine the load changes between two separate benchmarks
// and within one, and the fastest runs are the least disturbed. Each run answers its time, or a
// negative number when it failed. False when one failed.
template <typename A, typename B>
bool FastestOfAlternating(benchmark::State& state, A first, B second, double& bestFirst, double& bestSecond) {
    bestFirst = bestSecond = 1e30;
    bool secondFirst = false;
    for (auto _ : state) {
        double a, b;
        if (secondFirst) {
            b = second();
            a = first();
        } else {
            a = first();
            b = second();
        }
        secondFirst = !secondFirst;
        if (a < 0 || b < 0) {
            state.SkipWithError("conversion failed");
            return false;
        }
        bestFirst = std::min(bestFirst, a);
        bestSecond = std::min(bestSecond, b);
    }
    return true;
}

// The same conversion decoded on one thread ("-threads 1", as the driver decoded before it
// left the count to the library) and on the library's threads, the fastest wall time of each.
void BM_CameraClipDecoderThreads(benchmark::State& state) {
    CameraFixture& f = Camera();
    if (!f.ok) {
        state.SkipWithError("no input");
        return;
    }
    CFFmpegEncoder enc;
    av_log_set_level(AV_LOG_ERROR);
    DialogDefaults(enc, f.input, f.dir / "camera_new.mp4");
    if (enc.BuildArguments(PROFILE_IPOD) != 0) {
        state.SkipWithError("no argument vector");
        return;
    }
    const CParamContainer& params = enc.GetParams();
    std::vector<std::string> threaded = {"ffmpeg"};
    for (int i = 1; i < params.GetCount(); ++i) threaded.push_back(params.GetArg(i));
    std::vector<std::string> single = threaded;
    single.insert(single.begin() + 1, {"-threads", "1"});
    auto run = [](std::vector<std::string> words) {
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        const double t0 = WallSeconds();
        const bool ok = ffmpeg_main(static_cast<int>(words.size()), argv.data()) == 0;
        return ok ? WallSeconds() - t0 : -1.0;
    };
    double one, many, peak = 0;
    const auto threadedRun = [&] {
        ResetPeakMemory();
        const double t = run(threaded);
        peak = std::max(peak, PeakMemoryMb());
        return t;
    };
    if (!FastestOfAlternating(state, [&] { return run(single); }, threadedRun, one, many)) return;
    state.counters["one_thread_s"] = one;
    state.counters["threads_s"] = many;
    state.counters["share_pct"] = 100.0 * many / one;
    state.counters["threads_peak_rss_mb"] = peak;
}

void BM_MinimalPipeline(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError("no input");
        return;
    }
    const std::string out = f.dir / "movie_min.mp4";
    for (auto _ : state) {
        if (!MinimalConvert(f.input, out)) {
            state.SkipWithError("conversion failed");
            return;
        }
    }
    SetRate(state);
}

// The processor time of the whole process: both pipelines decode on the library's threads.
double CpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Both pipelines, timed by the process's CPU clock, the fastest run of each.
void BM_DriverOverhead(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError("no input");
        return;
    }
    CFFmpegEncoder enc;
    av_log_set_level(AV_LOG_ERROR);
    const auto timed = [](auto convert) {
        const double t0 = CpuSeconds();
        return convert() ? CpuSeconds() - t0 : -1.0;
    };
    double minimal, engine;
    const bool ok = FastestOfAlternating(
        state, [&] { return timed([&] { return MinimalConvert(f.input, f.dir / "movie_min.mp4"); }); },
        [&] {
            DialogDefaults(enc, f.input, f.dir / "movie_new.mp4");
            return timed([&] { return enc.StartEncode(PROFILE_IPOD) == 0; });
        },
        minimal, engine);
    if (!ok) return;
    const double frames = kSeconds * kInputFps;
    state.counters["minimal_fps"] = frames / minimal;
    state.counters["engine_fps"] = frames / engine;
    state.counters["overhead_pct"] = 100.0 * (engine - minimal) / minimal;
}

BENCHMARK(BM_MinimalPipeline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineConvert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriverOverhead)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EngineConvertCameraClip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CameraClipDecoderThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
