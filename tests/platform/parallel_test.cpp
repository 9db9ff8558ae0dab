// Work side by side: the jobs of child processes come back in their order (one that dies gives
// nothing), and the calls on threads each run once, an exception coming back after all ended.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/parallel.h"

namespace {

TEST(Parallel, ChildJobsComeBackInTheirOrderAndOneThatDiesGivesNothing) {
  const std::vector<std::string> texts = dos::run_parallel(7, 3, [](std::size_t i) {
    if (i == 4)
      ::_exit(3);
    ::usleep(static_cast<useconds_t>((7 - i) * 2000)); // the later ones end first
    return std::string(i + 1, 'a') + std::to_string(::getpid());
  });
  ASSERT_EQ(texts.size(), 7u);
  std::vector<std::string> pids;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i == 4) {
      EXPECT_EQ(texts[i], "");
      continue;
    }
    EXPECT_EQ(texts[i].substr(0, i + 1), std::string(i + 1, 'a'));
    pids.push_back(texts[i].substr(i + 1));
    EXPECT_NE(pids.back(), std::to_string(::getpid())); // a child's
  }
}

TEST(Parallel, EachCallOnThreadsRunsOnceAndTheFirstExceptionComesBackAfterAll) {
  for (const unsigned threads : {1u, 4u, 64u}) {
    std::vector<std::atomic<int>> calls(100);
    dos::for_each_on_threads(calls.size(), threads, [&](std::size_t i) { ++calls[i]; });
    for (std::size_t i = 0; i < calls.size(); ++i)
      EXPECT_EQ(calls[i], 1) << i << " on " << threads;

    std::atomic<int> ended{0};
    EXPECT_THROW(dos::for_each_on_threads(50, threads,
                                          [&](std::size_t i) {
                                            ++ended;
                                            if (i % 10 == 3)
                                              throw std::runtime_error("no");
                                          }),
                 std::runtime_error);
    EXPECT_EQ(ended, 50) << threads; // every call made, none cut short
  }
  dos::for_each_on_threads(0, 8, [](std::size_t) { FAIL(); });
}

} // namespace
