// The save-slot graph of codec_bench.cpp as the game's classes, timed through the standard binary
// formatter: write to memory and read back, in nanoseconds per operation. Built as "Varo.exe" so
// that the stream names the same library as ours. scripts/bench-codec runs it.
//
//   mono Varo.exe [iterations per batch] [batches] [stream file]
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

public class VaroCollectibles {
    public enum VaroCollectiblesType { Cube, Clue }

    [Serializable]
    public class CollectiblesData {
        public VaroCollectiblesType Type;
        public string LevelName;
        public string CubeName;
        public int Order;
        public bool Locked;
    }
}

public class VaroSave {
    [Serializable]
    public class CollectiblesSaveData {
        public int NbrEnemiesKill;
        public int NbrCollectiblesCubes;
        public int NbrCollectiblesClues;
        public int CollectiblesCluesUsed;
        public List<VaroCollectibles.CollectiblesData> CollectiblesGathered;
    }

    [Serializable]
    public class SlotData {
        public int SlotNbr;
        public float TimePlayed;
        public CollectiblesSaveData CollectiblesData;
    }
}

public static class CodecReference {
    static VaroSave.SlotData SaveSlotGraph(int entries) {
        var gathered = new List<VaroCollectibles.CollectiblesData>();
        for (int i = 0; i < entries; ++i) {
            gathered.Add(new VaroCollectibles.CollectiblesData {
                Type = (VaroCollectibles.VaroCollectiblesType)(i % 2),
                LevelName = "W0" + (i % 9) + "_Level" + (i % 7),
                CubeName = "Cube" + i,
                Order = i,
                Locked = i % 3 == 0,
            });
        }
        var collectibles = new VaroSave.CollectiblesSaveData {
            NbrEnemiesKill = 12,
            NbrCollectiblesCubes = entries / 2,
            NbrCollectiblesClues = entries / 2,
            CollectiblesCluesUsed = 0,
            CollectiblesGathered = gathered,
        };
        return new VaroSave.SlotData { SlotNbr = 0, TimePlayed = 3600.5f, CollectiblesData = collectibles };
    }

    static byte[] Write(BinaryFormatter formatter, object graph) {
        using (var stream = new MemoryStream()) {
            formatter.Serialize(stream, graph);
            return stream.ToArray();
        }
    }

    static object Read(BinaryFormatter formatter, byte[] bytes) {
        using (var stream = new MemoryStream(bytes)) {
            return formatter.Deserialize(stream);
        }
    }

    // Nanoseconds of one call: the best mean of several batches, after a warm-up that lets the
    // runtime compile and cache. The best batch is the one least disturbed by other work on the
    // machine, as the C++ side takes its best repetition.
    static double Time(int iterations, int batches, Action step) {
        for (int i = 0; i < Math.Max(iterations / 4, 3); ++i) {
            step();
        }
        double best = double.MaxValue;
        for (int batch = 0; batch < batches; ++batch) {
            var clock = Stopwatch.StartNew();
            for (int i = 0; i < iterations; ++i) {
                step();
            }
            clock.Stop();
            best = Math.Min(best, clock.Elapsed.TotalMilliseconds * 1e6 / iterations);
        }
        return best;
    }

    public static int Main(string[] args) {
        int iterations = args.Length > 0 ? int.Parse(args[0]) : 50;
        int batches = args.Length > 1 ? int.Parse(args[1]) : 10;
        var formatter = new BinaryFormatter();
        var graph = SaveSlotGraph(1000);
        byte[] bytes = Write(formatter, graph);
        if (args.Length > 2) {
            File.WriteAllBytes(args[2], bytes);
        }
        var back = (VaroSave.SlotData)Read(formatter, bytes);
        if (back.CollectiblesData.CollectiblesGathered.Count != 1000) {
            Console.Error.WriteLine("the graph did not read back whole");
            return 1;
        }
        double write = Time(iterations, batches, () => Write(formatter, graph));
        double read = Time(iterations, batches, () => Read(formatter, bytes));
        Console.WriteLine("stream_bytes " + bytes.Length);
        Console.WriteLine("write_ns " + write.ToString("F0"));
        Console.WriteLine("read_ns " + read.ToString("F0"));
        return 0;
    }
}
