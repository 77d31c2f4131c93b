// The payload codec against the straightforward zlib call on the same bytes: a fresh stream per
// call (deflateInit2_/deflate/deflateEnd with the codec's parameters, and
// inflateInit2_/inflate/inflateEnd on the compressed reply). Targets: the whole codingJSON at
// most 0.6 x the baseline deflate alone, the whole decodingJSON at most 2.0 x the baseline
// inflate alone. The ratios are printed after the runs.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/GzipCodec.h"
#include "sdk/protocol/SDKSettings.h"

namespace {

using keltar::DecodeGzipBase64;
using platform::Bytes;
using platform::Value;

Bytes freshStreamDeflate(const Bytes& input) {
  z_stream stream{};
  deflateInit2_(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                static_cast<int>(sizeof(z_stream)));
  Bytes out(deflateBound(&stream, input.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Given the decompressed size up front: the baseline does no growing at all.
Bytes freshStreamInflate(const Bytes& input, std::size_t outputSize) {
  z_stream stream{};
  inflateInit2_(&stream, 47, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
  Bytes out(outputSize, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

// The eight keys of the password login.
Value loginDictionary() {
  Value d = Value::object();
  d["z"] = "player2024";
  d["b"] = "Secret-Passw0rd";
  d["c"] = "3";
  d["d"] = "1001";
  d["e"] = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
  d["f"] = "appstore";
  d["x"] = "20001";
  d["vs"] = "1.0.0";
  return d;
}

// A reply of about 4 KB of JSON: a list of gift packs.
Value replyOf4KB() {
  Value list = Value::array();
  Value reply = {{"z", 1}, {"b", "获取成功"}, {"c", {{"page", 1}, {"list", Value::array()}}}};
  for (int i = 0; platform::writeJson(reply)->size() < 4096; ++i) {
    reply["c"]["list"].push_back({{"id", 1000 + i},
                                  {"name", "新手礼包" + std::to_string(i)},
                                  {"content", "金币x" + std::to_string(100 * i) + "，钻石x20，体力药水x5"},
                                  {"code", "VQ" + std::to_string(733101 + 17 * i)},
                                  {"received", i % 3 == 0}});
  }
  return reply;
}

struct Payload {
  std::string name;
  Value value;
  Bytes requestFrame;  // what codingJSON compresses
  Bytes reply;         // what decodingJSON reads
  std::size_t replyFrameSize = 0;
};

Payload payloadOf(std::string name, Value value, const keltar::KeyTable& table) {
  Payload p{std::move(name), std::move(value), {}, {}, 0};
  p.requestFrame = DecodeGzipBase64::doConfuseWithParams(p.value).value_or("");
  p.reply = DecodeGzipBase64::encodeReply(p.value, table).value_or("");
  std::string buffer;
  p.replyFrameSize = keltar::GzipCodec::decompress(p.reply, buffer).value_or("").size();
  return p;
}

void registerBenchmarks(const std::vector<Payload>& payloads) {
  for (const Payload& p : payloads) {
    benchmark::RegisterBenchmark(("codingJSON/" + p.name).c_str(), [&p](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(DecodeGzipBase64::codingJSON(p.value));
    });
    benchmark::RegisterBenchmark(("baselineDeflate/" + p.name).c_str(), [&p](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(freshStreamDeflate(p.requestFrame));
    });
    benchmark::RegisterBenchmark(("decodingJSON/" + p.name).c_str(), [&p](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(DecodeGzipBase64::decodingJSON(p.reply));
    });
    benchmark::RegisterBenchmark(("baselineInflate/" + p.name).c_str(), [&p](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(freshStreamInflate(p.reply, p.replyFrameSize));
    });
  }
}

// The console output, plus the CPU time per iteration of each benchmark: the median when the
// runs are repeated, otherwise the single run's.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) {
        times[run.run_name.str()] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

void printRatio(const RecordingReporter& reporter, const std::string& what, const std::string& baseline,
                const std::string& payload, double target) {
  const auto a = reporter.times.find(what + "/" + payload);
  const auto b = reporter.times.find(baseline + "/" + payload);
  if (a == reporter.times.end() || b == reporter.times.end()) return;
  const double ratio = a->second / b->second;
  std::printf("%-13s / fresh-stream %-8s %-8s %5.2f  (target <= %.1f) %s\n", what.c_str(),
              baseline == "baselineDeflate" ? "deflate" : "inflate", payload.c_str(), ratio, target,
              ratio <= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto settings = keltar::SettingsValues::fromFile(keltar::SDKSettings::defaultSettingsFile(), &error);
  if (!settings) {
    std::fprintf(stderr, "bench_codec: %s\n", error.c_str());
    return 1;
  }
  keltar::SDKSettings::shared().setValues(*settings);
  const std::vector<Payload> payloads = {payloadOf("login", loginDictionary(), settings->bodyKeyTable),
                                         payloadOf("reply4KB", replyOf4KB(), settings->bodyKeyTable)};
  for (const Payload& p : payloads) {
    std::printf("%-8s JSON %zu bytes, request frame %zu bytes, reply body %zu bytes\n", p.name.c_str(),
                platform::writeJson(p.value)->size(), p.requestFrame.size(), p.reply.size());
  }
  registerBenchmarks(payloads);
  // Five repetitions by default (the machine may be shared); flags given on the command line win.
  std::vector<char*> arguments{argv[0], const_cast<char*>("--benchmark_repetitions=5"),
                               const_cast<char*>("--benchmark_report_aggregates_only=true")};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n");
  for (const Payload& p : payloads) {
    printRatio(reporter, "codingJSON", "baselineDeflate", p.name, 0.6);
    printRatio(reporter, "decodingJSON", "baselineInflate", p.name, 2.0);
  }
  return 0;
}
