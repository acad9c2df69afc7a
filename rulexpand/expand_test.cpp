#include "rulexpand/expand.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "common/glob_var.h"
#include "common/syn_reader.h"
#include "platform/screen.h"
#include "rulexpand/cmdline.h"
#include "common/syn_nesting.h"
#include "rulexpand/test_support.h"

using namespace rulexpand;
using namespace syn_nesting;
using namespace rulexpand_test;

namespace {

/// The files left in `dir` besides the SYN file and the SNT file.
std::string leftovers(const std::string& dir) {
  std::string names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string n = e.path().filename();
    if (n != "g.syn" && n != "g.snt" && n != "PRIKLAD.SYN" && n != "PRIKLAD.SNT")
      names += n + " ";
  }
  return names;
}

TEST(Expand, TheWorkedExampleByteForByte) {
  std::string dir = fresh_dir("priklad");
  platform::memory_screen scr;
  result r = expand("vyraz = [ '-' ] clen { ( '+' / '-' ) clen } .\n", dir, "PRIKLAD.SYN", "", &scr);
  EXPECT_EQ(r.out,
            "Pruchod   1 \nDelka 46 byte\n"
            "Pruchod   2 \nDelka 52 byte\n"
            "Pruchod   3 \nDelka 30 byte\n"
            "Pruchod   4 \nDelka 21 byte\n"
            "Pruchod   5 \nDelka 0 byte\n"
            "[] 1 {} 1 () 2\n"
            "Pisi syntaxi (SNT) do souboru " + dir + "PRIKLAD.SNT \n"
            "Delka 105 byte\n\n");
  EXPECT_EQ(r.snt,
            "vyraz => _h1 clen _s1 # \r\n"
            "_h1 => | '-' # \r\n"
            "_s1 => | _k1 _s1 # \r\n"
            "_k1 => _k2 clen # \r\n"
            "_k2 => '+' | '-' # \r\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(leftovers(dir), "");
  // The live counters of each pass stay on its own row, in their final state.
  EXPECT_EQ(scr.row(1), "[] 1 {} 1 () 0");
  EXPECT_EQ(scr.row(2), "[] 1 {} 1 () 1");
  EXPECT_EQ(scr.row(3), "[] 1 {} 1 () 2");
  EXPECT_EQ(scr.row(4), "[] 1 {} 1 () 2");
  EXPECT_EQ(scr.row(5), "");
  EXPECT_EQ(scr.wherey(), 5);
}

TEST(Expand, TheExtractedRulesOfEachPass) {
  // The group file of each pass, seen through the copy that the next pass reads.
  std::string dir = fresh_dir("passes");
  std::string syn = "vyraz = [ '-' ] clen { ( '+' / '-' ) clen } .\r\n";
  put(dir + "g.syn", syn);
  rozloz_jmeno(dir + "g.syn");
  ramdrive = dir;
  std::vector<std::string> groups;
  {
    caught_reports out;
    zacni_pruchody(s1 + s2 + s3);
    while (proved_pruchod()) groups.push_back(contents(dir + fn));
    dokonci_beh(jmeno_snt());
  }
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], "_h1 = / '-' . \r\n_s1 = /( ( '+' / '-' ) clen ) _s1 . ");
  EXPECT_EQ(groups[0].size(), 52u);
  EXPECT_EQ(groups[1], "_k1 =  ( '+' / '-' ) clen . \r\n");
  EXPECT_EQ(groups[1].size(), 30u);
  EXPECT_EQ(groups[2], "_k2 =  '+' / '-' . \r\n");
  EXPECT_EQ(groups[2].size(), 21u);
}

TEST(Expand, TranslatesWordsAndBracketsOfEveryKind) {
  struct row {
    const char* what;
    std::string syn;
    std::string snt;
    std::string totals;
    int code = 0;  ///< 1 for a text with faults of its structure
  };
  const row rows[] = {
      {"empty file", "", "", "[] 0 {} 0 () 0"},
      {"no brackets", "a = b / 'c' , d ; e ~ f < g > h .\r\nB=c.",
       "a => b | 'c' [,] d [n] e [~] f [<] g [>] h # \r\nb => c # \r\n", "[] 0 {} 0 () 0"},
      {"quoted brackets and quoted signs", "a = '(' '[' '{' ')' '=' '.' '/' .",
       "a => '(' '[' '{' ')' '=' '.' '/' # \r\n", "[] 0 {} 0 () 0"},
      {"closing brackets outside a group", "a = ) ] } .", "a => ) ] } # \r\n", "[] 0 {} 0 () 0", 1},
      {"empty groups of each kind", "a = ( ) [ ] { } .",
       "a => _k1 _h1 _s1 # \r\n_k1 => # \r\n_h1 => | # \r\n_s1 => | _k2 _s1 # \r\n_k2 => # \r\n",
       "[] 1 {} 1 () 2"},
      {"nested groups of one kind", "a = ( ( b ) c ) .",
       "a => _k1 # \r\n_k1 => _k2 c # \r\n_k2 => b # \r\n", "[] 0 {} 0 () 2"},
      {"nested options", "a = [ [ b ] ] .", "a => _h1 # \r\n_h1 => | _h2 # \r\n_h2 => | b # \r\n",
       "[] 2 {} 0 () 0"},
      {"nested repetitions", "a = { { b } } .",
       "a => _s1 # \r\n_s1 => | _k1 _s1 # \r\n_k1 => _s2 # \r\n_s2 => | _k2 _s2 # \r\n_k2 => b # \r\n",
       "[] 0 {} 2 () 2"},
      {"other kinds inside a group wait for the next pass", "a = ( b [ c ] ) .",
       "a => _k1 # \r\n_k1 => b _h1 # \r\n_h1 => | c # \r\n", "[] 1 {} 0 () 1"},
      {"signs inside a group are translated by the next pass", "a = ( b = c . d / e ) .",
       "a => _k1 # \r\n_k1 => b => c # \r\nd | e # \r\n", "[] 0 {} 0 () 1", 1},
      {"alternatives of a group", "s = x ( 'a' / 'b' / ) y .",
       "s => x _k1 y # \r\n_k1 => 'a' | 'b' | # \r\n", "[] 0 {} 0 () 1"},
      {"a last rule without its dot continues the line", "a = b ( c )",
       "a => b _k1 _k1 => c # \r\n", "[] 0 {} 0 () 1", 1},
      {"a grammar word that reads _k1 is a fault, the SNT written as read", "_k1 = ( x ) .",
       "_k1 => _k1 # \r\n_k1 => x # \r\n", "[] 0 {} 0 () 1", 1},
      {"byte 26 ends the grammar", "a = b .\r\n\x1a" "c = ( d ) .", "a => b # \r\n", "[] 0 {} 0 () 0"},
      {"the tab word", "a = b\tc .", "a => b \t c # \r\n", "[] 0 {} 0 () 0"},
      {"upper case", "Vyraz = 'BEGIN' [ X ] .", "vyraz => 'begin' _h1 # \r\n_h1 => | x # \r\n",
       "[] 1 {} 0 () 0"},
  };
  for (const row& r : rows) {
    std::string dir = fresh_dir("table");
    result res = expand(r.syn, dir);
    EXPECT_EQ(res.snt, r.snt) << r.what;
    EXPECT_EQ(res.code, r.code) << r.what;
    // The lines of the faults come between the totals and "Pisi".
    std::string after = r.code == 0 ? "\nPisi syntaxi (SNT) do souboru " + dir + "g.snt \n" : "\n";
    EXPECT_NE(res.out.find("\n" + r.totals + after), std::string::npos) << r.what << "\n" << res.out;
    EXPECT_EQ(leftovers(dir), "") << r.what;
  }
}

TEST(Expand, AnEmptyFileAnnouncesASecondPassOfNoBytes) {
  std::string dir = fresh_dir("empty");
  result r = expand("", dir);
  EXPECT_EQ(r.out,
            "Pruchod   1 \nDelka 0 byte\nPruchod   2 \nDelka 0 byte\n[] 0 {} 0 () 0\n"
            "Pisi syntaxi (SNT) do souboru " + dir + "g.snt \nDelka 0 byte\n\n");
  EXPECT_EQ(r.snt, "");
}

TEST(Expand, ReportsEveryGroupLeftUnclosedAndEndsWithCode1) {
  struct row {
    const char* what;
    std::string syn;
    std::string snt;
    std::string report;  ///< the lines between the totals and "Pisi", @ standing for the SYN file
  };
  // A bracket that the first pass finds unclosed is told at its place in the
  // SYN text, among the other faults; those of later passes come after them.
  const row rows[] = {
      {"a group", "a = ( b .", "a => _k1 _k1 => b # \r\n# \r\n",
       "[] 0 {} 0 () 1\n@:1:5: _k1: chybi \")\"\n@:1:9: \".\" uvnitr zavorek\n"},
      {"an option", "a = [ b", "a => _h1 _h1 => | b # \r\n",
       "[] 1 {} 0 () 0\n@:1:5: _h1: chybi \"]\"\n@:1:8: chybi \".\"\n"},
      {"a repetition", "a = { b", "a => _s1 _s1 => | _k1 _s1 # \r\n_k1 => b # \r\n",
       "[] 0 {} 1 () 1\n@:1:5: _s1: chybi \"}\"\n@:1:8: chybi \".\"\n"},
      {"nested, one per pass", "a = ( ( (",
       "a => _k1 _k1 => _k2 _k2 => _k3 _k3 => # \r\n# \r\n# \r\n",
       "[] 0 {} 0 () 3\n@:1:5: _k1: chybi \")\"\n@:1:10: chybi \".\"\n_k2: chybi \")\"\n_k3: chybi \")\"\n"},
      {"crossed kinds", "a = ( [ ) ] .", "a => _k1 ] # \r\n_k1 => _h1 _h1 => | # \r\n# \r\n",
       "[] 1 {} 0 () 1\n@:1:9: \")\" misto \"]\"\n@:1:11: \"]\" bez \"[\"\n_h1: chybi \"]\"\n"},
      {"an open quote hides the closing bracket", "a = ( 'x ) .", "a => _k1 _k1 => 'x ) . . \r\n ",
       "[] 0 {} 0 () 1\n@:1:5: _k1: chybi \")\"\n@:1:7: neuzavreny apostrof\n"},
  };
  for (const row& r : rows) {
    std::string dir = fresh_dir("unclosed");
    result res = expand(r.syn, dir);
    EXPECT_EQ(res.snt, r.snt) << r.what;
    EXPECT_EQ(res.code, 1) << r.what;
    std::string::size_type at = res.out.find("\n[] ");
    ASSERT_NE(at, std::string::npos) << r.what;
    std::string report = r.report;
    for (std::size_t i; (i = report.find('@')) != std::string::npos;) report.replace(i, 1, dir + "g.syn");
    EXPECT_EQ(res.out.substr(at + 1), report + "Pisi syntaxi (SNT) do souboru " + dir + "g.snt \nDelka " +
                                          std::to_string(r.snt.size()) + " byte\n\n")
        << r.what;
    EXPECT_EQ(leftovers(dir), "") << r.what;
  }
}

TEST(Nesting, TheFirstPassKnowsHowManyPassesWillExtract) {
  // Random texts of brackets of every kind, crossed and unclosed ones
  // included, quotes (open ones too), words, dots and separators.
  const char* pieces[] = {"(", ")", "[", "]", "{", "}", "a", "'x'", "'(", ".", "=", "/", " ", "\r\n"};
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    std::string syn;
    int n = 1 + int(rng() % 40);
    for (int i = 0; i < n; ++i) syn += std::string(pieces[rng() % std::size(pieces)]) + " ";
    std::string dir = fresh_dir("nest");
    put(dir + "g.syn", syn);
    rozloz_jmeno(dir + "g.syn");
    ramdrive = dir;
    platform::memory_screen quiet;
    platform::set_screen(&quiet);
    caught_reports out;
    zacni_pruchody(s1 + s2 + s3);
    int extracting = 0;
    bool more = proved_pruchod();
    int foreseen = vnoreni();
    for (; more; more = proved_pruchod()) ++extracting;
    // Every pass but the last one made extracted a group.
    EXPECT_EQ(foreseen, extracting) << syn;
    dokonci_beh(jmeno_snt());
    platform::set_screen(nullptr);
  }
}

/// The SNT text by left side: the words after each "=>" up to the next
/// left side, which is the word before a "=>".
std::map<std::string, std::string> rules_of(const std::string& snt) {
  std::istringstream in(snt);
  std::vector<std::string> words(std::istream_iterator<std::string>(in), {});
  std::map<std::string, std::string> rules;
  std::string left;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i + 1 < words.size() && words[i + 1] == "=>") {
      left = words[i];
      rules[left];
      ++i;
    } else {
      rules[left] += " " + words[i];
    }
  }
  return rules;
}

TEST(Nesting, NamesEveryBracketAndEveryGroupLeftOpenAsThePassesDo) {
  // Random texts as above, but with "=" only after the first name, so that
  // every "=>" of the SNT text follows a left side; each bracket's
  // nonterminal, as followed in the first pass, must stand in the rule of
  // the group it was foreseen in, and the groups foreseen open must be
  // those the passes report.
  const char* pieces[] = {"(", ")", "[", "]", "{", "}", "a", "'x'", ".", "/", " ", "\r\n"};
  std::mt19937 rng(12);
  for (int round = 0; round < 300; ++round) {
    // Every other text with brackets that nest, closed in the right order.
    std::string syn = "r = ", open_brackets;
    int n = 1 + int(rng() % 40);
    for (int i = 0; i < n; ++i) {
      std::string w = pieces[rng() % std::size(pieces)];
      if (round % 2 == 0 && (w == ")" || w == "]" || w == "}")) {
        if (open_brackets.empty()) continue;
        w = open_brackets.back() == '(' ? ")" : open_brackets.back() == '[' ? "]" : "}";
      }
      if (w == "(" || w == "[" || w == "{") open_brackets += w;
      if ((w == ")" || w == "]" || w == "}") && !open_brackets.empty()) open_brackets.pop_back();
      syn += w + " ";
    }
    bool nested = round % 2 == 0;
    if (nested)
      for (; !open_brackets.empty(); open_brackets.pop_back())
        syn += open_brackets.back() == '(' ? ") " : open_brackets.back() == '[' ? "] " : "} ";
    std::string dir = fresh_dir("names");
    result r = expand(syn, dir);
    std::map<std::string, std::string> rules = rules_of(r.snt);
    // The brackets of the text as the first pass meets them.
    syn_reader::f.assign(dir + "g.syn");
    syn_reader::f.reset();
    syn_reader::input_char = ' ';
    zacni_vnoreni();
    std::vector<vyjmuti> taken;
    for (std::string_view w = syn_reader::cti_slovo(); !syn_reader::je_konec(w); w = syn_reader::cti_slovo()) {
      vyjmuti v;
      if (w.size() == 1 && std::string_view("()[]{}").find(w[0]) != std::string_view::npos) {
        ASSERT_TRUE(sleduj_zavorku(w[0], &v));
        if (v.sama.druh != 0) taken.push_back(v);
      }
    }
    syn_reader::f.close();
    auto name = [](const skupina& g) {
      return std::string(g.druh == '(' ? "_k" : g.druh == '[' ? "_h" : "_s") + std::to_string(cislo(g));
    };
    auto stands_in = [&](const std::string& x, const std::string& rule) {
      return (rules[rule] + " ").find(" " + x + " ") != std::string::npos;
    };
    // A group left open, or closed in another rule, takes the rules after
    // it into its own, so the rules that names stand in are known only
    // when the brackets nest.
    std::vector<skupina> left_open = neuzavrene();
    std::size_t generated = 0;
    for (const vyjmuti& v : taken) {
      std::string x = name(v.sama);
      EXPECT_TRUE(rules.contains(x)) << syn << ": " << x;
      if (nested) {
        EXPECT_TRUE(stands_in(x, v.rodic.druh == 0 ? "r" : name(v.rodic))) << syn << ": " << x;
        if (v.sama.druh == '{') {
          EXPECT_TRUE(stands_in(name(v.telo), x)) << syn << ": " << x;
        }
      }
      generated += v.sama.druh == '{' ? 2 : 1;
    }
    // Every rule but that of the text's own name is a bracket's.
    std::size_t made = 0;
    for (const auto& [left, right] : rules) made += left.starts_with("_");
    EXPECT_EQ(made, generated) << syn;
    std::string open;
    for (const skupina& g : left_open)
      open += name(g) + ": chybi \"" + (g.druh == '(' ? ")" : g.druh == '[' ? "]" : "}") + "\"\n";
    std::string reported;
    std::istringstream out(r.out);
    const std::regex unclosed("_[khs][0-9]+: chybi .*$");
    for (std::string line; std::getline(out, line);)
      if (std::smatch m; std::regex_search(line, m, unclosed)) reported += m.str() + "\n";
    EXPECT_EQ(reported, open) << syn;
  }
}

TEST(Nesting, ATextNestedDeeperThanAnyGrammarIsRefusedInTheFirstPass) {
  struct row {
    std::string open, close;
    bool refused;
    int brackets_before;  ///< the opening brackets before the one that goes too deep
  };
  const row rows[] = {
      {std::string(max_vnoreni, '('), std::string(max_vnoreni, ')'), false, 0},
      {std::string(max_vnoreni + 1, '('), std::string(max_vnoreni + 1, ')'), true, max_vnoreni},
      {std::string(max_vnoreni / 2, '{'), std::string(max_vnoreni / 2, '}'), false, 0},  // two levels each
      {std::string(max_vnoreni / 2, '{') + "[", "]" + std::string(max_vnoreni / 2, '}'), true, max_vnoreni / 2},
      {std::string(max_vnoreni + 1, '['), "", true, max_vnoreni},  // unclosed
  };
  for (const row& r : rows) {
    std::string dir = fresh_dir("deep");
    std::string syn = "a = ";
    for (char c : r.open) syn += std::string(1, c) + " ";
    syn += "b ";
    for (char c : r.close) syn += std::string(1, c) + " ";
    syn += ". c = d .";
    if (!r.refused) {
      EXPECT_EQ(expand(syn, dir).code, 0) << r.open;
      continue;
    }
    put(dir + "g.snt", "old");
    // The run's reports go to this process's file, open in the child too.
    caught_reports out;
    EXPECT_EXIT(
        {
          platform::exit_proc = glob_var::glob_exit;  // the reports written out, as at any end
          run_passes(syn, dir);
        },
        testing::ExitedWithCode(1), "")
        << r.open;
    // At the bracket that goes too deep: after "a = " and a bracket and a
    // blank for each one before it.
    std::string at = std::to_string(5 + 2 * r.brackets_before);
    EXPECT_EQ(out.take(), "Pruchod   1 \nDelka " + std::to_string(syn.size()) + " byte\n" + dir + "g.syn:1:" + at +
                              ": zavorky vnoreny hloubeji nez 100 urovni\n");
    EXPECT_EQ(contents(dir + "g.snt"), "old");
    EXPECT_EQ(leftovers(dir), "") << r.open;
  }
}

/// A grammar of about `bytes` bytes whose brackets nest a few levels deep.
std::string big_grammar(std::size_t bytes) {
  std::string syn;
  for (int i = 0; syn.size() < bytes; ++i)
    syn.append(1, 'r').append(std::to_string(i)).append(" = a ( 'b' / [ c { d ( e / 'f' ) } ] g ) / 'h' .\r\n");
  return syn;
}

TEST(Faults, AFullDiskOrASignalAnywhereLeavesTheOldSntAndNoTemporaryFile) {
  // The temporary files beside the grammar, where the output rules are
  // moved into the SNT file, and on another file system, where they are
  // copied into it; the writes of the run counted first.
  std::string shm = test_files::shm_name("faults") + "/";
  for (bool copied : {false, true}) {
    std::string dir = fresh_dir("faults");
    std::string temp = copied ? shm : dir;
    std::filesystem::remove_all(shm);
    std::filesystem::create_directories(shm);
    std::string syn = big_grammar(400000);
    // Only the writes of the run's own files count, not those of the reports.
    static const std::string own = std::filesystem::path(temp_name("faults")).filename().string() + "/";
    static int writes;
    writes = 0;
    platform::on_write = [](int fd) { return test_files::path_holds(fd, own.c_str()) ? (++writes, 0) : 0; };
    std::string want = expand(syn, dir, "g.syn", temp).snt;
    platform::on_write = nullptr;
    ASSERT_GT(writes, 10);
    std::vector<test_files::write_fault> faults;
    for (int n : {1, writes / 3, 2 * writes / 3, writes}) faults.push_back({n, ENOSPC, 0, own.c_str()});
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) faults.push_back({writes / 2, 0, sig, own.c_str()});
    for (const test_files::write_fault& w : faults) {
      put(dir + "g.snt", "old");
      test_files::expect_ended_by(
          w,
          [&] {
            platform::exit_proc = glob_var::glob_exit;
            run_passes(syn, dir, "g.syn", temp);
          },
          "");
      EXPECT_EQ(contents(dir + "g.snt"), "old") << w.n << " " << w.sig << " " << copied;
      EXPECT_EQ(test_files::names_in(dir), "g.snt g.syn") << w.n << " " << w.sig;
      EXPECT_TRUE(std::filesystem::is_empty(temp) || temp == dir) << w.n << " " << w.sig;
    }
    // Without a fault the same run writes the new file.
    EXPECT_EQ(expand(syn, dir, "g.syn", temp).snt, want);
  }
  std::filesystem::remove_all(shm);
}

/// The program rulexpand of this build, beside this test.
std::string program() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "rulexpand"; }

TEST(Faults, ASignalFromOutsideEndsARunCleanAndTheShellSeesIt) {
  std::string dir = fresh_dir("killed");
  put(dir + "g.syn", big_grammar(10000000));
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    put(dir + "g.snt", "old");
    pid_t pid = ::fork();
    if (pid == 0) {
      // As a shell starts it: the three signals at their defaults.
      for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
      if (::chdir(dir.c_str()) != 0) ::_exit(99);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::string prog = program();
      ::execl(prog.c_str(), prog.c_str(), "g.syn", nullptr);
      ::_exit(98);
    }
    // Once the second pass has begun, the run is well under way.
    std::error_code e;
    int status = 0;
    pid_t ended = 0;
    while (ended == 0 && (std::filesystem::file_size(dir + "temp_in.$$$", e) == 0 || e)) {
      ::usleep(1000);
      ended = ::waitpid(pid, &status, WNOHANG);
    }
    ASSERT_EQ(ended, 0) << "the run ended before the signal: " << status;
    ::kill(pid, sig);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(contents(dir + "g.snt"), "old") << sig;
    EXPECT_EQ(test_files::names_in(dir), "g.snt g.syn") << sig;
  }
  std::filesystem::remove_all(dir);
}

TEST(OverVstup, RefusesTheOutputUnderAnotherNameAndLetsOthersBe) {
  std::string dir = fresh_dir("self");
  put(dir + "g.snt", "s => x #\r\n");
  std::filesystem::create_hard_link(dir + "g.snt", dir + "g.syn");
  rozloz_jmeno(dir + "g.syn");
  ramdrive = dir;
  caught_reports out;
  EXPECT_EXIT(
      {
        platform::exit_proc = glob_var::glob_exit;
        over_vstup(s1 + s2 + s3, jmeno_snt());
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EQ(out.take(), "Vstup je vystupni soubor " + dir + "g.snt \n");
  EXPECT_EQ(contents(dir + "g.snt"), "s => x #\r\n");
  // Another file of the same contents is not the same file.
  std::filesystem::remove(dir + "g.syn");
  put(dir + "g.syn", "s => x #\r\n");
  over_vstup(s1 + s2 + s3, jmeno_snt());
  EXPECT_EQ(out.take(), "");
}

TEST(Expand, KeepsTheTemporaryFilesInTheirOwnFolder) {
  // The folder of the temporary files on the SYN file's file system, where
  // the output rules are moved into the SNT file, and on another (memory),
  // where they are copied.
  std::string shm = test_files::shm_name("ram") + "/";
  std::filesystem::create_directories(shm);
  for (const std::string& temp : {fresh_dir("ram"), shm}) {
    std::string dir = fresh_dir("home");
    put(dir + "g.syn", "a = [ b ] .");
    put(dir + "g.snt", "old");
    ::chmod((dir + "g.snt").c_str(), 0600);
    rozloz_jmeno(dir + "g.syn");
    ramdrive = temp;
    std::vector<std::string> during_temp;
    std::string during_home;
    {
      caught_reports out;
      zacni_pruchody(s1 + s2 + s3);
      while (proved_pruchod()) {
        std::string names;
        for (const auto& e : std::filesystem::directory_iterator(temp)) names += e.path().filename().string() + " ";
        during_temp.push_back(names);
        during_home += leftovers(dir);
      }
      dokonci_beh(jmeno_snt());
    }
    // Between passes: the input of the next pass and the output rules.
    ASSERT_EQ(during_temp.size(), 1u) << temp;
    EXPECT_TRUE(during_temp[0] == "temp_in.$$$ temp_out.$$$ " || during_temp[0] == "temp_out.$$$ temp_in.$$$ ")
        << during_temp[0];
    EXPECT_EQ(during_home, "") << temp;
    EXPECT_EQ(contents(dir + "g.snt"), "a => _h1 # \r\n_h1 => | b # \r\n") << temp;
    struct stat st;
    ASSERT_EQ(::stat((dir + "g.snt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << temp;
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << temp;
    EXPECT_EQ(leftovers(dir), "") << temp;
  }
  std::filesystem::remove_all(shm);
}

TEST(Expand, AnExtensionOtherThanSynStaysAndTheResultIsSnt) {
  std::string dir = fresh_dir("ext");
  result r = expand("a = b .", dir, "gram.txt");
  EXPECT_EQ(contents(dir + "gram.snt"), "a => b # \r\n");
  EXPECT_EQ(r.out.substr(0, 12), "Pruchod   1 ");
}

TEST(CopyFile, CopiesInBlocksAndReportsTheLength) {
  std::string dir = fresh_dir("copy");
  std::string data;
  for (int i = 0; i < 5000; ++i) data.push_back(static_cast<char>(i * 7));
  put(dir + "a", data);
  ramdrive = dir;
  put(dir + "b", "old contents, longer than nothing");
  caught_reports out;
  CopyFile(dir + "a", dir + "b");
  EXPECT_EQ(contents(dir + "b"), data);
  EXPECT_EQ(out.take(), "Delka 5000 byte\n");
}

/// Copies `a` to `b` where files can grow to 3000 bytes only, so that the
/// write that crosses the limit comes back short.
void copy_to_a_small_medium(const std::string& a, const std::string& b) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit lim{3000, 3000};
  setrlimit(RLIMIT_FSIZE, &lim);
  glob_var::stdout_.assign("/dev/null");
  glob_var::stdout_.rewrite();
  CopyFile(a, b);
}

TEST(CopyFile, AShortWriteIsRuntimeError101) {
  std::string dir = fresh_dir("short");
  put(dir + "a", std::string(10000, 'x'));
  EXPECT_EXIT(copy_to_a_small_medium(dir + "a", dir + "b"), testing::ExitedWithCode(101),
              "Runtime error 101 at CopyFile\\.");
}

TEST(CopyFile, AMissingSourceIsRuntimeError2) {
  std::string dir = fresh_dir("missing");
  EXPECT_EXIT(
      {
        glob_var::stdout_.assign("/dev/null");
        glob_var::stdout_.rewrite();
        CopyFile(dir + "nothing", dir + "b");
      },
      testing::ExitedWithCode(2), "Runtime error 2 at CopyFile\\.");
  EXPECT_FALSE(std::filesystem::exists(dir + "b"));
}

TEST(Expand, ALinkPlantedAsATemporaryFileIsNotFollowed) {
  for (const char* planted : {fn, ffn, fxn}) {
    std::string dir = fresh_dir("link");
    put(dir + "victim", "precious");
    std::filesystem::create_symlink(dir + "victim", dir + planted);
    EXPECT_EXIT(expand("a = ( b ) .", dir), testing::ExitedWithCode(5), "Runtime error 5 at ") << planted;
    EXPECT_EQ(contents(dir + "victim"), "precious") << planted;
  }
}

}  // namespace
