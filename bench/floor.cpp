// The floor a conversion is measured against: read the same input file and
// write as many bytes as the conversion's output had, nothing else.

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: bench_floor IN OUT BYTES\n", stderr);
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 1;
  std::vector<char> buffer(1 << 16);
  std::size_t total = 0;
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
    total += got;
    for (std::size_t i = 0; i < got; i += 64) buffer[0] = static_cast<char>(buffer[0] ^ buffer[i]);
  }
  std::fclose(in);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 1;
  long long remaining = std::atoll(argv[3]);
  std::vector<char> block(1 << 16, '|');
  while (remaining > 0) {
    const std::size_t n = remaining < static_cast<long long>(block.size())
                              ? static_cast<std::size_t>(remaining)
                              : block.size();
    if (std::fwrite(block.data(), 1, n, out) != n) return 1;
    remaining -= static_cast<long long>(n);
  }
  return std::fclose(out) == 0 && total > 0 ? 0 : 1;
}
