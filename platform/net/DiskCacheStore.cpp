/*
 * Keeps cache entries as files, with an index in memory that decides which to evict. The index is
 * a list of names in order of use, a map from name to size and list position, and a running total
 * of bytes; insert() and erase() change these together. It is built from the directory on first
 * use, so each public operation starts with loadIndex(). The index helpers insert() and erase()
 * leave files alone, and their callers create or delete those.
 */
#include "platform/net/DiskCacheStore.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view entrySuffix = ".entry";
constexpr std::string_view tempSuffix = ".tmp";

std::string fileNameOf(const std::string& url) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(url.data(), url.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string name;
  for (unsigned int i = 0; i < length; ++i) {
    // Each byte gives two digits, high half first: 0x4F becomes "4f".
    name += hex[digest[i] >> 4];
    name += hex[digest[i] & 0x0F];
  }
  return name + std::string(entrySuffix);
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool hasSuffix(const std::string& name, std::string_view suffix) {
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

DiskCacheStore::DiskCacheStore(fs::path directory, std::size_t capacity)
    : directory_(std::move(directory)), capacity_(capacity) {}

fs::path DiskCacheStore::pathOf(const std::string& name) const { return directory_ / name; }

void DiskCacheStore::loadIndex() {
  if (loaded_) return;
  // Set before the scan, which therefore happens once; if the directory does not exist yet, the
  // index simply starts empty.
  loaded_ = true;
  std::error_code error;
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  for (fs::directory_iterator it(directory_, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Temporary names end in ".entry.tmp", so they match this suffix and not the entry one.
    if (hasSuffix(name, tempSuffix)) {
      fs::remove(it->path(), error);  // left by an interrupted write
      // A file that could not be removed must not end the scan, whose condition tests the same
      // error.
      error.clear();
    } else if (hasSuffix(name, entrySuffix) && it->is_regular_file(error)) {
      found.emplace_back(it->last_write_time(error), name);
    }
  }
  std::sort(found.begin(), found.end());  // oldest first; each insert goes to the front
  for (const auto& [time, name] : found) {
    const auto size = fs::file_size(pathOf(name), error);
    if (!error) insert(name, static_cast<std::size_t>(size));
  }
  // The capacity may be smaller than the one the files were written under.
  evictToFit(0);
}

void DiskCacheStore::insert(const std::string& name, std::size_t size) {
  // Drops an older item of the same name first, or its size would be counted twice.
  erase(name);
  order_.push_front(name);
  items_[name] = Item{size, order_.begin()};
  usage_ += size;
}

void DiskCacheStore::erase(const std::string& name) {
  const auto found = items_.find(name);
  if (found == items_.end()) return;
  usage_ -= found->second.size;
  order_.erase(found->second.position);
  items_.erase(found);
}

void DiskCacheStore::touch(const std::string& name) {
  const auto found = items_.find(name);
  if (found == items_.end()) return;
  // Splicing moves the node without invalidating the iterator kept in the map.
  order_.splice(order_.begin(), order_, found->second.position);
  std::error_code error;
  // loadIndex() sorts by this time, so it has to follow each use.
  fs::last_write_time(pathOf(name), fs::file_time_type::clock::now(), error);
}

void DiskCacheStore::evictToFit(std::size_t incoming) {
  std::error_code error;
  while (!order_.empty() && usage_ + incoming > capacity_) {
    // A copy, because erase() destroys the list node that holds the name. With capacity 100, usage
    // 90 and 30 incoming, removing an oldest file of 25 is enough: 65 + 30 = 95.
    const std::string victim = order_.back();
    erase(victim);
    fs::remove(pathOf(victim), error);
  }
}

// Does not look at `expiresAt`; an entry past its time is returned like any other.
std::optional<CacheEntry> DiskCacheStore::read(const std::string& url) {
  loadIndex();
  const std::string name = fileNameOf(url);
  if (!items_.count(name)) return std::nullopt;
  const auto bytes = readFile(pathOf(name));
  auto entry = bytes ? CacheEntry::deserialize(*bytes) : std::nullopt;
  if (!entry) {
    remove(url);  // torn or unreadable
    return std::nullopt;
  }
  if (entry->url != url) return std::nullopt;  // another URL with the same digest
  touch(name);
  return entry;
}

bool DiskCacheStore::write(const CacheEntry& entry, std::size_t largestEntry) {
  loadIndex();
  const std::string bytes = entry.serialize();
  const std::string name = fileNameOf(entry.url);
  // The old entry goes before the size check, so a reply too large to store still displaces the
  // outdated one.
  remove(entry.url);
  if (bytes.size() > largestEntry || bytes.size() > capacity_) return false;
  evictToFit(bytes.size());

  std::error_code error;
  fs::create_directories(directory_, error);
  // Written under a temporary name and then renamed, so an interrupted write leaves no partial
  // file under the final name.
  const fs::path temp = pathOf(name + std::string(tempSuffix));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Also fails when the file could not be opened. The inner scope closes the stream before the
    // rename.
    if (!out.flush()) {
      fs::remove(temp, error);
      return false;
    }
  }
  fs::rename(temp, pathOf(name), error);
  if (error) {
    fs::remove(temp, error);
    return false;
  }
  // Counted only once the file is in place, so failed writes never add to the usage.
  insert(name, bytes.size());
  return true;
}

void DiskCacheStore::remove(const std::string& url) {
  loadIndex();
  const std::string name = fileNameOf(url);
  if (!items_.count(name)) return;
  erase(name);
  std::error_code error;
  fs::remove(pathOf(name), error);
}

void DiskCacheStore::removeAll() {
  loadIndex();
  std::error_code error;
  // Deletes only files in the index; anything else in the directory stays.
  for (const auto& name : order_) fs::remove(pathOf(name), error);
  order_.clear();
  items_.clear();
  usage_ = 0;
}

std::size_t DiskCacheStore::usage() {
  loadIndex();
  return usage_;
}

}  // namespace platform
