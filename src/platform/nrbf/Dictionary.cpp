/*
 * Computes the next bucket count for a full hash map. The entry count is doubled and rounded up to
 * a prime, looked up in a sorted table while it lasts and found by trial division beyond it, with
 * a fixed ceiling for huge maps.
 */
#include "platform/nrbf/Dictionary.h"

#include <algorithm>
#include <array>
#include <climits>

namespace nrbf::detail {
namespace {

// The framework's table of bucket counts; past it, the next prime that is not 1 modulo 101.
constexpr std::array<int, 72> kPrimes = {
    3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
    107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
    919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
    7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
    52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
    389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
    2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(int n) {
    if ((n & 1) == 0) return n == 2;
    // The square is taken in 64 bits because d * d would overflow an int for n near INT_MAX.
    for (int d = 3; static_cast<long long>(d) * d <= n; d += 2)
        if (n % d == 0) return false;
    return true;
}

int GetPrime(int min) {
    auto it = std::lower_bound(kPrimes.begin(), kPrimes.end(), min);
    if (it != kPrimes.end()) return *it;
    // Setting the low bit makes the start odd, so steps of two visit odd numbers only.
    for (int i = min | 1; i < INT_MAX; i += 2)
        if (IsPrime(i) && (i - 1) % 101 != 0) return i;
    return min;
}

}  // namespace

int NextHashSize(int count) {
    if (count == 0) return GetPrime(0);
    constexpr int kMaxPrimeArrayLength = 0x7FEFFFFD;
    // The cap comes before the doubling, so 2 * count cannot overflow. Below it, 3 entries ask for
    // at least 6 and get 7, and 7 ask for 14 and get 17.
    if (count > kMaxPrimeArrayLength / 2) return kMaxPrimeArrayLength;
    return GetPrime(2 * count);
}

}  // namespace nrbf::detail
