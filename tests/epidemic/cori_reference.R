# Makes the reference numbers of CoriTest.cpp with EpiEstim (Debian: r-cran-epiestim):
# a renewal process with a known R (1.8 up to time 25, 0.8 after) and a known interval
# distribution w, started by 5 imported cases, and estimate_R on it. Run: Rscript cori_reference.R
suppressMessages(library(EpiEstim))
set.seed(20240607)
w <- c(0, 0.1, 0.25, 0.3, 0.2, 0.1, 0.05)
T <- 50
R <- ifelse(1:T <= 25, 1.8, 0.8)
local <- numeric(T); imported <- numeric(T); imported[1] <- 5
for (t in 2:T) {
  total <- local + imported
  lambda <- sum(total[(t-1):max(1, t-length(w)+1)] * w[2:min(length(w), t)])
  local[t] <- rpois(1, R[t] * lambda)
}
cat("local:", local, "\n")
res <- estimate_R(data.frame(local = local, imported = imported), method = "non_parametric_si",
                  config = make_config(list(si_distr = w)))
r <- res$R
options(digits = 12)
write.csv(r[, c("t_start", "t_end", "Mean(R)", "Std(R)", "Quantile.0.025(R)", "Median(R)", "Quantile.0.975(R)")], row.names = FALSE)
res5 <- estimate_R(data.frame(local = local, imported = imported), method = "non_parametric_si",
                   config = make_config(list(si_distr = w, t_start = 2:46, t_end = 6:50)))
write.csv(res5$R[c(1, 20, 45), c("t_start", "t_end", "Mean(R)", "Std(R)", "Quantile.0.025(R)", "Median(R)", "Quantile.0.975(R)")], row.names = FALSE)
