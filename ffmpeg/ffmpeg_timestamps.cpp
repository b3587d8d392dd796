// The packet clock: puts every packet read on its file's running time, joining the jumps of
// a recording's time and telling damaged timestamps from them.
//
// A packet off its stream's line is judged by what follows it in the file. The driver reads a
// few packets ahead for that (at most kFollowersJudged of the stream, within the bounds of the
// look-ahead), only when a packet steps off its line: the usual packet costs one comparison.
// - Its stream comes back to the old line within those packets: the step is damage, and the
//   packet takes the place the line had for it.
// - Its stream goes on from the step: a gap (forward, up to the discontinuity threshold), kept
//   and filled; or a jump of the recording's time (further, or back), joined.
// - Nothing of its stream follows (its last packet): the other streams tell. A step that none of
//   them follows is damage.
// A run of damaged packets longer than kFollowersJudged is taken as what it shows: a gap or a
// jump, which is joined again where the stream comes back.
#include "ffmpeg_internal.h"

#include <algorithm>
#include <vector>

namespace ffdrv {

// Decoding times further ahead than this are a jump of the recording's time, not a gap.
constexpr int64_t kDiscontinuityThreshold = 10LL * AV_TIME_BASE;
// Steps within this (or two frames of a slow stream) are reordering and rounding, not a step.
constexpr int64_t kStepThreshold = AV_TIME_BASE / 2;
// Packets of a stream looked at after a step before the step is believed.
constexpr int kFollowersJudged = 16;
// What the look-ahead of one file may hold.
constexpr size_t kLookAheadPackets = 512;
constexpr int64_t kLookAheadBytes = int64_t(64) << 20;

int64_t clamp_time(int64_t t) { return std::clamp(t, -kTimeLimit, kTimeLimit); }

int64_t add_time(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) r = b > 0 ? INT64_MAX : INT64_MIN;
    return clamp_time(r);
}

int64_t sub_time(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) r = b < 0 ? INT64_MAX : INT64_MIN;
    return clamp_time(r);
}

int64_t neg_time(int64_t t) { return -clamp_time(t); }

int64_t rescale_time(int64_t t, AVRational from, AVRational to) {
    if (t == AV_NOPTS_VALUE) return t;
    if (from.den <= 0 || to.num <= 0 || from.num <= 0 || to.den <= 0) return clamp_time(t);
    const long double v = static_cast<long double>(t) * from.num * to.den / (static_cast<long double>(from.den) * to.num);
    if (!(v < static_cast<long double>(kTimeLimit))) return kTimeLimit;
    if (!(v > -static_cast<long double>(kTimeLimit))) return -kTimeLimit;
    return av_rescale_q(t, from, to);
}

static int64_t to_us(const InputStreamState* ist, int64_t t) { return rescale_time(t, ist->st->time_base, AV_TIME_BASE_Q); }
static int64_t from_us(const InputStreamState* ist, int64_t us) {
    return rescale_time(us, AV_TIME_BASE_Q, ist->st->time_base);
}

static bool within(int64_t us, int64_t bound) { return us >= -bound && us <= bound; }
static int64_t distance(int64_t a, int64_t b) {
    const int64_t d = sub_time(a, b);
    return d < 0 ? -d : d;
}

int64_t stream_pace_us(const InputStreamState* ist) {
    const AVCodecParameters* par = ist->st->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        AVRational r = ist->framerate;
        if (r.num <= 0 || r.den <= 0) r = ist->st->r_frame_rate;
        if (r.num <= 0 || r.den <= 0) r = ist->st->avg_frame_rate;
        return r.num > 0 && r.den > 0 ? av_rescale_q(1, av_inv_q(r), AV_TIME_BASE_Q) : AV_TIME_BASE / 25;
    }
    if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->sample_rate > 0 && par->frame_size > 0)
        return av_rescale(par->frame_size, AV_TIME_BASE, par->sample_rate);
    return 0;
}

static int64_t step_tolerance(const InputStreamState* ist) {
    return std::max(kStepThreshold, 2 * stream_pace_us(ist));
}

// A decoder holds a picture back by a few pictures at most: a lead further from the stream's
// usual one is no reordering.
static int64_t lead_tolerance(const InputStreamState* ist) {
    return std::max(kStepThreshold, 8 * stream_pace_us(ist));
}

// ---------------------------------------------------------------------------
// Look-ahead

const AVPacket* peek_packet(InputFileState& f, size_t i) {
    while (f.ahead.size() <= i) {
        if (f.read_error || f.ahead.size() >= kLookAheadPackets || f.ahead_bytes >= kLookAheadBytes) return nullptr;
        AVPacket* p = av_packet_alloc();
        if (!p) return nullptr;
        const int ret = av_read_frame(f.ctx, p);
        if (ret < 0) {
            av_packet_free(&p);
            f.read_error = ret;
            return nullptr;
        }
        f.ahead_bytes += p->size;
        f.ahead.push_back(p);
    }
    return f.ahead[i];
}

int read_packet(InputFileState& f, AVPacket* pkt) {
    if (!f.ahead.empty()) {
        AVPacket* p = f.ahead.front();
        f.ahead.pop_front();
        f.ahead_bytes -= p->size;
        av_packet_move_ref(pkt, p);
        av_packet_free(&p);
        return 0;
    }
    if (f.read_error) return f.read_error;
    return av_read_frame(f.ctx, pkt);
}

void drop_look_ahead(InputFileState& f) {
    for (AVPacket* p : f.ahead) av_packet_free(&p);
    f.ahead.clear();
    f.ahead_bytes = 0;
}

static InputStreamState* stream_of(const InputFileState& f, const AVPacket* p) {
    if (p->stream_index < 0 || static_cast<unsigned>(p->stream_index) >= f.nb_streams) return nullptr;
    InputStreamState* ist = g_run.input_streams[f.first_stream + p->stream_index];
    return ist->unused ? nullptr : ist;
}

// A time of a packet still ahead, on the running time it will have when it is read.
static int64_t ahead_time_us(const InputFileState& f, const InputStreamState* ist, int64_t t) {
    return add_time(add_time(to_us(ist, t), f.jump_correction), ist->start_correction);
}

// ---------------------------------------------------------------------------
// Judging

// Moves a packet's times by `us`, on the microsecond scale, so that no time leaves the range
// the driver's sums of times hold.
static void shift_packet(AVPacket* pkt, const InputStreamState* ist, int64_t us, bool presentation = true) {
    if (!us) return;
    if (pkt->dts != AV_NOPTS_VALUE) pkt->dts = from_us(ist, add_time(to_us(ist, pkt->dts), us));
    if (presentation && pkt->pts != AV_NOPTS_VALUE) pkt->pts = from_us(ist, add_time(to_us(ist, pkt->pts), us));
}

enum class Verdict { Returns, Stays, Unknown };

// How the packets of the stream after one that stepped off its line by `step` go on: back on
// the old line, on from the step, or none to tell within the look-ahead. `time_of` gives the
// compared time of a follower (0 for none to compare), `at` the stepped packet's.
template <typename TimeOf>
static Verdict judge_followers(InputStreamState* ist, int64_t at, int64_t step, int64_t pace, TimeOf time_of) {
    InputFileState& f = g_run.input_files[ist->file_index];
    int n = 0;
    bool stays = false;
    for (size_t i = 0; n < kFollowersJudged; ++i) {
        const AVPacket* q = peek_packet(f, i);
        if (!q) break;
        if (stream_of(f, q) != ist) continue;
        int64_t t;
        if (!time_of(q, &t)) continue;
        ++n;
        // Where the follower lies against the two lines, the stream's pace taken out.
        const int64_t rel = sub_time(sub_time(t, at), pace * n);
        if (step > 0 ? rel < -step / 2 : rel > -step / 2) return Verdict::Returns;
        stays = true;
    }
    return stays ? Verdict::Stays : Verdict::Unknown;
}

// For a stream that has no packet left to tell: whether any other stream of its file has gone
// on to where this packet stepped, rather than staying by the line it left. With no other
// stream to ask, the step is believed.
static bool others_follow(InputStreamState* ist, int64_t old_at, int64_t new_at) {
    InputFileState& f = g_run.input_files[ist->file_index];
    bool asked = false;
    for (size_t k = 0; k < f.nb_streams; ++k) {
        InputStreamState* o = g_run.input_streams[f.first_stream + k];
        if (o == ist || o->unused) continue;
        const AVMediaType type = o->st->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) continue;
        int64_t reach = o->last_read_time;
        for (const AVPacket* q : f.ahead) {
            if (stream_of(f, q) != o || q->dts == AV_NOPTS_VALUE) continue;
            const int64_t t = ahead_time_us(f, o, q->dts);
            if (reach == AV_NOPTS_VALUE || t > reach) reach = t;
        }
        if (reach == AV_NOPTS_VALUE) continue;
        asked = true;
        if (distance(reach, new_at) < distance(reach, old_at)) return true;
    }
    return !asked;
}

static bool usual_lead(const InputStreamState* ist, const AVPacket* pkt) {
    if (pkt->pts == AV_NOPTS_VALUE || pkt->dts == AV_NOPTS_VALUE || !ist->lead_known) return true;
    const int64_t lead = sub_time(to_us(ist, pkt->pts), to_us(ist, pkt->dts));
    return within(sub_time(lead, ist->lead), lead_tolerance(ist));
}

// Judges a packet's decoding time against the line its stream keeps (microseconds, after the
// file's correction): true when the file's time jumped here.
static bool judge_step(InputStreamState* ist, AVPacket* pkt) {
    InputFileState& f = g_run.input_files[ist->file_index];
    const int64_t at = to_us(ist, pkt->dts);
    const int64_t line = ist->next_packet_time;
    const int64_t step = sub_time(at, line);
    if (within(step, step_tolerance(ist))) return false;

    int64_t pace = stream_pace_us(ist);
    if (pace <= 0 && pkt->duration > 0) pace = to_us(ist, pkt->duration);
    Verdict v = judge_followers(ist, at, step, pace, [&](const AVPacket* q, int64_t* t) {
        if (q->dts == AV_NOPTS_VALUE) return false;
        *t = ahead_time_us(f, ist, q->dts);
        return true;
    });
    if (v == Verdict::Unknown) v = others_follow(ist, line, at) ? Verdict::Stays : Verdict::Returns;

    if (v == Verdict::Returns) {
        // Damage: the packet takes the line's place for it; its presentation time goes along
        // where it kept the stream's lead over the decoding time, and is judged by itself else.
        shift_packet(pkt, ist, neg_time(step), usual_lead(ist, pkt));
        if (g_opt.verbosity > 2)
            emsg("damaged timestamp %lld in stream #%d.%d, taken as %lld\n", static_cast<long long>(at),
                 ist->file_index, ist->index, static_cast<long long>(line));
        return false;
    }
    if (step > 0 && step <= kDiscontinuityThreshold) {
        // A gap: pictures fill it with copies, and the sound takes it up with silence.
        if (ist->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) ist->at_stream_start = true;
        return false;
    }
    f.jump_correction = sub_time(f.jump_correction, step);
    shift_packet(pkt, ist, neg_time(step));
    if (g_opt.verbosity > 2)
        emsg("timestamp discontinuity %lld, new offset= %lld\n", static_cast<long long>(step),
             static_cast<long long>(add_time(g_run.input_files_ts_offset[ist->file_index], f.jump_correction)));
    return true;
}

// Followers of a stream's first packet that give it its line.
constexpr int kFirstFollowers = 8;

// Where a stream starts, from its first packet's decoding time `at` and its followers'
// (`next`, `found` of them): the first packet's own time, unless it lies off the line most of
// its followers keep, each traced back at the stream's pace (a few of them may be damaged
// too); that line then gives the start. With `ref`, the start its file declares, only a line
// nearer to it than the first packet is taken: most followers can be damaged too.
static int64_t first_time(const InputStreamState* ist, int64_t at, int64_t duration, const int64_t* next, int found,
                          int64_t ref = AV_NOPTS_VALUE) {
    found = std::min(found, kFirstFollowers);
    if (found <= 0) return at;
    int64_t pace = stream_pace_us(ist);
    if (pace <= 0) pace = duration;
    const int64_t tol = step_tolerance(ist);
    int64_t traced[kFirstFollowers], sorted[kFirstFollowers];
    for (int j = 0; j < found; ++j) sorted[j] = traced[j] = sub_time(next[j], pace * (j + 1));
    std::nth_element(sorted, sorted + found / 2, sorted + found);
    const int64_t line = sorted[found / 2];
    int agree = 0;
    for (int j = 0; j < found; ++j) agree += within(sub_time(traced[j], line), tol);
    if (2 * agree <= found || within(sub_time(line, at), tol)) return at;
    return ref == AV_NOPTS_VALUE || distance(line, ref) < distance(at, ref) ? line : at;
}

// Before a file's first packet goes on: its declared start (which its output's time counts
// from) is where its streams' first packets put it. A start taken from a damaged first time
// (the streams all begin minutes or hours from it) gives way to where they begin.
static void judge_origin(InputStreamState* first, const AVPacket* pkt) {
    InputFileState& f = g_run.input_files[first->file_index];
    const AVFormatContext* ic = f.ctx;
    if (f.seeked || ic->start_time == AV_NOPTS_VALUE || pkt->dts == AV_NOPTS_VALUE) return;
    struct Start {
        int64_t at = AV_NOPTS_VALUE, duration = 0, next[kFirstFollowers] = {};
        int found = 0;
    };
    std::vector<Start> starts(f.nb_streams);
    auto note = [&](InputStreamState* ist, const AVPacket* q) {
        const AVMediaType type = ist->st->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) || q->dts == AV_NOPTS_VALUE) return;
        Start& s = starts[q->stream_index];
        const int64_t t = to_us(ist, q->dts);
        if (s.at == AV_NOPTS_VALUE) {
            s.at = t;
            s.duration = q->duration > 0 ? to_us(ist, q->duration) : 0;
        } else if (s.found < kFirstFollowers) {
            s.next[s.found++] = t;
        }
    };
    note(first, pkt);
    size_t complete = 0;
    for (size_t i = 0;; ++i) {
        const AVPacket* q = peek_packet(f, i);
        if (!q) break;
        if (InputStreamState* ist = stream_of(f, q)) note(ist, q);
        complete = 0;
        for (const Start& s : starts)
            if (s.found == kFirstFollowers) ++complete;
        if (complete == starts.size()) break;
    }
    int64_t earliest = AV_NOPTS_VALUE;
    for (size_t k = 0; k < starts.size(); ++k) {
        const Start& s = starts[k];
        if (s.at == AV_NOPTS_VALUE) continue;
        const int64_t t = first_time(g_run.input_streams[f.first_stream + k], s.at, s.duration, s.next, s.found);
        if (earliest == AV_NOPTS_VALUE || t < earliest) earliest = t;
    }
    if (earliest == AV_NOPTS_VALUE) return;
    const int64_t declared = ic->start_time;
    if (within(sub_time(earliest, declared), kDiscontinuityThreshold)) return;
    f.jump_correction = sub_time(declared, earliest);
    if (g_opt.verbosity > 2)
        emsg("damaged start %lld of input file #%d: its streams begin at %lld\n", static_cast<long long>(declared),
             first->file_index, static_cast<long long>(earliest));
}

// A stream's first packet has no line yet: its followers give it one. Off their line, while
// they agree among themselves, it carries a damaged time and takes its place before them. A
// stream whose packets all agree keeps its start, also far from the other streams' (a real
// offset), unless its start lies past the one its file declares for it by more than the
// discontinuity threshold, where it is put back to the declared start.
static void judge_first(InputStreamState* ist, AVPacket* pkt) {
    InputFileState& f = g_run.input_files[ist->file_index];
    const int64_t at = to_us(ist, pkt->dts);
    int64_t next[kFirstFollowers];
    int found = 0;
    for (size_t i = 0; found < kFirstFollowers; ++i) {
        const AVPacket* q = peek_packet(f, i);
        if (!q) break;
        if (stream_of(f, q) != ist || q->dts == AV_NOPTS_VALUE) continue;
        next[found++] = ahead_time_us(f, ist, q->dts);
    }
    const int64_t declared = f.seeked ? AV_NOPTS_VALUE : f.ctx->start_time;
    const int64_t start =
        first_time(ist, at, pkt->duration > 0 ? to_us(ist, pkt->duration) : 0, next, found, declared);
    if (start != at) {
        shift_packet(pkt, ist, sub_time(start, at), usual_lead(ist, pkt));
        if (g_opt.verbosity > 2)
            emsg("damaged first timestamp %lld in stream #%d.%d, taken as %lld\n", static_cast<long long>(at),
                 ist->file_index, ist->index, static_cast<long long>(start));
        return;
    }
    const AVStream* st = ist->st;
    if (f.seeked || st->start_time == AV_NOPTS_VALUE || g_run.input_files_ts_offset[ist->file_index]) return;
    const int64_t stream_start = to_us(ist, st->start_time);
    const int64_t own = sub_time(at, f.jump_correction);
    const int64_t shown = pkt->pts != AV_NOPTS_VALUE ? sub_time(to_us(ist, pkt->pts), f.jump_correction) : own;
    if (sub_time(own, stream_start) <= kDiscontinuityThreshold ||
        sub_time(shown, stream_start) <= kDiscontinuityThreshold)
        return;
    ist->start_correction = sub_time(stream_start, own);
    shift_packet(pkt, ist, ist->start_correction);
    if (g_opt.verbosity > 2)
        emsg("stream #%d.%d starts at %lld, past its declared start %lld\n", ist->file_index, ist->index,
             static_cast<long long>(own), static_cast<long long>(stream_start));
}

// The presentation time's lead over the decoding time stays within a decoder's reordering. A
// packet whose lead leaves the stream's usual one is judged by its followers like a step:
// damage when they keep the usual lead, which it then takes.
static void judge_lead(InputStreamState* ist, AVPacket* pkt) {
    if (pkt->pts == AV_NOPTS_VALUE) return;
    const int64_t decoded_at = pkt->dts != AV_NOPTS_VALUE ? to_us(ist, pkt->dts) : ist->next_packet_time;
    if (decoded_at == AV_NOPTS_VALUE) return;
    const int64_t lead = sub_time(to_us(ist, pkt->pts), decoded_at);
    const int64_t tol = lead_tolerance(ist);
    if (ist->lead_known && within(sub_time(lead, ist->lead), tol)) {
        ist->lead = lead;
        return;
    }
    auto lead_of = [&](const AVPacket* q, int64_t* t) {
        if (q->pts == AV_NOPTS_VALUE || q->dts == AV_NOPTS_VALUE) return false;
        *t = sub_time(to_us(ist, q->pts), to_us(ist, q->dts));
        return true;
    };
    int64_t usual = ist->lead;
    bool damaged = false;
    if (!ist->lead_known) {
        // The first lead: its followers' is the usual one, where two of them agree on it.
        InputFileState& f = g_run.input_files[ist->file_index];
        int64_t leads[2];
        int found = 0;
        for (size_t i = 0; found < 2; ++i) {
            const AVPacket* q = peek_packet(f, i);
            if (!q) break;
            if (stream_of(f, q) == ist && lead_of(q, &leads[found])) ++found;
        }
        if (found == 2 && within(sub_time(leads[1], leads[0]), tol) && !within(sub_time(leads[0], lead), tol)) {
            usual = leads[0];
            damaged = true;
        }
    } else {
        // Leads compared as times at one decoding time: no pace to take out.
        Verdict v = judge_followers(ist, lead, sub_time(lead, usual), 0, lead_of);
        if (v == Verdict::Unknown)
            v = others_follow(ist, add_time(decoded_at, usual), add_time(decoded_at, lead)) ? Verdict::Stays
                                                                                          : Verdict::Returns;
        damaged = v == Verdict::Returns;
    }
    if (!damaged) {
        ist->lead = lead;
        ist->lead_known = true;
        return;
    }
    const int64_t taken = add_time(decoded_at, usual);
    if (g_opt.verbosity > 2)
        emsg("damaged presentation time %lld in stream #%d.%d, taken as %lld\n",
             static_cast<long long>(to_us(ist, pkt->pts)), ist->file_index, ist->index,
             static_cast<long long>(taken));
    pkt->pts = from_us(ist, taken);
    ist->lead = usual;
    ist->lead_known = true;
}

// Puts a packet on its file's running time. The correction travels with the packet into the
// decoder, so pictures and sound still in a decoder when a jump is met keep the time they had;
// the packet clock, not the decoded frames' (which lag by the decoder's delay), tells whether
// the timestamps jumped. True when this packet starts a new stretch of time.
bool join_timestamps(InputStreamState* ist, AVPacket* pkt) {
    InputFileState& f = g_run.input_files[ist->file_index];
    if (!f.origin_judged && !g_opt.keep_input_times) {
        f.origin_judged = true;
        judge_origin(ist, pkt);
    }
    shift_packet(pkt, ist, add_time(f.jump_correction, ist->start_correction));
    if (g_opt.keep_input_times) return false;
    const AVMediaType type = ist->st->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) return false;
    bool jumped = false;
    if (pkt->dts != AV_NOPTS_VALUE) {
        if (!ist->timed) {
            ist->timed = true;
            judge_first(ist, pkt);
        } else if (ist->next_packet_time != AV_NOPTS_VALUE) {
            jumped = judge_step(ist, pkt);
        }
    }
    judge_lead(ist, pkt);
    if (pkt->dts != AV_NOPTS_VALUE) ist->last_read_time = to_us(ist, pkt->dts);
    return jumped;
}

}  // namespace ffdrv
